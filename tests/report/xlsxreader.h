#pragma once

// The workbook as a spreadsheet reader sees it: runs xlsx_to_json.py
// (openpyxl) and hands back its JSON. Skips the calling test when Debian's
// python3-openpyxl is not installed.

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace reporttest {

enum class ReaderResult { Read, Missing, Failed };

inline ReaderResult ReadWorkbook(const QString &path, QJsonObject *out, QString *problem)
{
    // Debian's interpreter, where python3-openpyxl installs, before any other.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                              : QStringLiteral("python3");
    QProcess process;
    process.start(python, {QStringLiteral(ORVANEL_XLSX_READER), path});
    if (!process.waitForStarted(10000))
        return ReaderResult::Missing;
    process.waitForFinished(60000);
    if (process.exitCode() == 77)
        return ReaderResult::Missing;
    QJsonParseError error{};
    *out = QJsonDocument::fromJson(process.readAllStandardOutput(), &error).object();
    if (process.exitCode() != 0 || error.error != QJsonParseError::NoError) {
        *problem = QString::fromUtf8(process.readAllStandardError());
        return ReaderResult::Failed;
    }
    return ReaderResult::Read;
}

} // namespace reporttest

// Reads the workbook into a QJsonObject named `book`, or skips/fails the test.
#define READ_WORKBOOK(path)                                                                                           \
    QJsonObject book;                                                                                                 \
    do {                                                                                                              \
        QString problem;                                                                                              \
        switch (reporttest::ReadWorkbook(path, &book, &problem)) {                                                    \
        case reporttest::ReaderResult::Missing: QSKIP("python3-openpyxl is not installed");                          \
        case reporttest::ReaderResult::Failed: QFAIL(qPrintable(problem));                                           \
        case reporttest::ReaderResult::Read: break;                                                                   \
        }                                                                                                             \
    } while (false)
