#pragma once

#include <QString>
#include <QStringList>

namespace tess {

class MainWindow;
struct FontSettings;
struct PgServerSettings;

// The start-up steps the program and its start-up tests share.
class StartUp
{
public:
    // The stored font choice; a character set of 1 is taken from the
    // user's locale, with the font name and size that go with it.
    static FontSettings fonts();
    // The process-wide state of a local installation: the data gateway
    // (with its login and busy-cursor hooks on the main window), the local
    // login against the gateway's database, and the desktop keyring.
    static void setUpState(MainWindow *mainWindow);
    // The login of the database in use: the local file's users table, or
    // the web database's logon page.
    static void useLoginBackend(bool webMode);
    // "Connect" > "Remote Web database": asks for the address, switches the
    // gateway to it and keeps the current login (its rights come from the
    // web database).
    static void switchToWebDatabase(MainWindow *mainWindow);
    // "Connect" > "PostgreSQL server": asks for the server, tries it, keeps
    // it as the connection (the password in the keyring) and asks for the
    // login of that database at once.
    static void switchToPostgres(MainWindow *mainWindow);
    // The server in use asked for a password it was not given (a start with
    // "--pg" and none, a password changed on the server): the PostgreSQL
    // dialog, filled in with the server in use, asks for it. True when the
    // connection now has the password typed (tried on the server).
    static bool askPgPassword(MainWindow *mainWindow);
    // Whether the program can work on the server: it answers and holds a
    // Tessarine database. An error text, empty when it can.
    static QString checkPgServer(const PgServerSettings &server, const QString &password);
    // The command line's database: "--pg CONNINFO" keeps that server as the
    // connection (the password, when the CONNINFO holds one, only for this
    // run). False with `error` on a malformed option.
    static bool applyArguments(const QStringList &arguments, MainWindow *mainWindow, QString *error);
};

} // namespace tess
