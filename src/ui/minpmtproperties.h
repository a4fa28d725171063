#pragma once

// The remembered input values of the main window, in the order they are loaded
// and saved: each slider before its numeric field, so a field whose stored value
// equals what its slider has just set causes no further change.
//
// A template over the window type, so the property store's tests can hand
// in a stand-in window; the main window instantiates it with itself. The window needs the controls
// trkMinPmtPct, trkAPR, trkBalance (position()/setPosition(int)),
// edtMinPmtPct, edtAPR, edtBalance (value()/setValue(long double)) and
// rgpExtraMoney (itemIndex()/setItemIndex(int)); each setter must act as a
// change made by the program (a slider's field follows, a field runs its range
// check and recalculation, the extra-money choice recalculates).

#include "calc/inputrules.h"
#include "settings/propertystore.h"

#include <iterator>

template <class Window>
void AddMinPmtProperties(PropertyStore &store, Window &w)
{
    // A slider admits the positions its input's rule gives it.
    auto slider = [&](const char *key, auto member, calc::Input input) {
        store.addInteger(
            QString::fromLatin1(key), [&w, member] { return (w.*member)->position(); },
            [&w, member](int v) { (w.*member)->setPosition(v); }, 0, calc::Rule(input).sliderMax);
    };
    auto field = [&](const char *key, auto member) {
        store.addDecimal(
            QString::fromLatin1(key), [&w, member] { return (long double)(w.*member)->value(); },
            [&w, member](long double v) { (w.*member)->setValue(v); });
    };
    slider("trkMinPmtPct.Position", &Window::trkMinPmtPct, calc::Input::MinPmtPct);
    field("edtMinPmtPct.Value", &Window::edtMinPmtPct);
    slider("trkAPR.Position", &Window::trkAPR, calc::Input::APR);
    field("edtAPR.Value", &Window::edtAPR);
    slider("trkBalance.Position", &Window::trkBalance, calc::Input::Balance);
    field("edtBalance.Value", &Window::edtBalance);
    store.addInteger(
        QStringLiteral("rgpExtraMoney.ItemIndex"), [&w] { return w.rgpExtraMoney->itemIndex(); },
        [&w](int v) { w.rgpExtraMoney->setItemIndex(v); }, -1, int(std::size(calc::ExtraMoneyChoices)) - 1);
}
