#pragma once

namespace tess {

class MainWindow;
struct FontSettings;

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
};

} // namespace tess
