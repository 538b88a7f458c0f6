#pragma once

#include "OrderParser.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

// What the user keeps for one order sender: which messages are orders,
// how their lines are cut, the groups of new records and the mapping.
struct SenderOptions {
    QString subjectFilter;
    QString delimiter;
    QString alternativeDelimiter;
    int orderGroup = 0;
    int companyGroup = 0;
    int personGroup = 0;
    int materialGroup = 0;
    QVector<OrderMapping> mapping;

    // The options file of a sender: named after the address in lower case
    // (an address is matched without regard to case) with "@" as "_";
    // anything but letters, digits, ".", "-", "+" and "_" becomes "_" and a
    // leading dot is dropped, so an address can never name a path. Empty
    // for a blank address.
    static QString fileName(const QString &senderAddress);
    // The sender's file in `folder`: fileName(), or where only that exists,
    // a file named after another spelling of the address (files were once
    // named as the address was typed). Empty for a blank address.
    static QString pathIn(const QString &folder, const QString &senderAddress);
    // Missing file: empty options (parsing then stops: no delimiter).
    static SenderOptions load(const QString &path);
    static SenderOptions loadFrom(const QString &folder, const QString &senderAddress);
    bool save(const QString &path) const;
    // Saves to fileName() in `folder`; a file of another spelling goes.
    bool saveIn(const QString &folder, const QString &senderAddress) const;
    static void removeFrom(const QString &folder, const QString &senderAddress);
};

// The order senders: "listemail.dat", one address per line.
namespace SenderList {
QStringList load(const QString &path);
// Blank entries are dropped.
bool save(const QString &path, const QStringList &senders);
// The entry that equals `address`, trimmed and without regard to case.
bool contains(const QStringList &senders, const QString &address);
} // namespace SenderList

} // namespace tess
