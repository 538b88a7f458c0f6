#pragma once
// A CSV file as Python's csv module reads it (strict, UTF-8 with or without
// a byte-order mark): the rows, or an empty array with `problem` set.
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

inline QJsonArray readCsvInPython(const QString &path, QString *problem)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        *problem = QStringLiteral("python3 is not installed");
        return {};
    }
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import csv,json,sys\n"
                                    "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f, strict=True))))"),
                     path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *problem = QStringLiteral("python3 could not read the file: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}
