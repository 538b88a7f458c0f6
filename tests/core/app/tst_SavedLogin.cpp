/*
 * Checks SavedLogin, which keeps the last user name in the INI file and the password in a keyring,
 * here a FakeKeyring whose entries map and available flag the tests set and read. init gives each
 * test a fresh temporary directory and an empty keyring; each test then builds a SavedLogin over
 * the INI file and keyring, calls remember and load, and inspects the raw INI keys through ini()
 * and the keyring entries. The cases are defaults, saving with the box ticked and unticked, no
 * keyring, moving an old scrambled INI password into the keyring, and the INI file's permissions.
 */
#include "FakeKeyring.h"

#include "core/app/passwords/Encryption.h"
#include "core/app/login/SavedLogin.h"

#include <QFile>
#include <QtTest>

using namespace tess;

class tst_SavedLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void defaultsAndEmptyName();
    void saveTickedAndUnticked();
    void noKeyringSavesNoPassword();
    void legacyScrambledPasswordMovesToTheKeyring_data();
    void legacyScrambledPasswordMovesToTheKeyring();
    void settingsFileIsPrivate();

private:
    QString iniPath() const { return m_dir->filePath(QStringLiteral("Tessarine.ini")); }
    // The "<missing>" default tells an absent key from an empty one, so a comparison with
    // QString() proves the key is present and empty.
    QString ini(const QString &key) const { return IniFile(iniPath()).read(QStringLiteral("VavezavEain"), key, QStringLiteral("<missing>")); }
    std::unique_ptr<QTemporaryDir> m_dir;
    FakeKeyring m_keyring;
};

void tst_SavedLogin::init()
{
    // A new QTemporaryDir per test means no INI file is there at the start; the previous directory
    // goes when the unique_ptr is replaced.
    m_dir = std::make_unique<QTemporaryDir>();
    m_keyring = FakeKeyring();
}

void tst_SavedLogin::defaultsAndEmptyName()
{
    SavedLogin saved(IniFile(iniPath()), m_keyring);
    // With no INI file load falls back to the name "admin" and no password.
    QCOMPARE(saved.load().userName, QStringLiteral("admin"));
    QCOMPARE(saved.load().password, QString());
    // A present empty name stays empty: the default applies only when missing.
    saved.remember(QStringLiteral("bob"), QStringLiteral("pw"), false);
    QCOMPARE(saved.load().userName, QString());
}

void tst_SavedLogin::saveTickedAndUnticked()
{
    SavedLogin saved(IniFile(iniPath()), m_keyring);
    QCOMPARE(saved.remember(QStringLiteral("Bob"), QStringLiteral("s3cret"), true), SavedLogin::Outcome::Saved);
    QCOMPARE(ini(QStringLiteral("USN")), QStringLiteral("Bob"));
    QCOMPARE(ini(QStringLiteral("PWD")), QString());
    // The password is stored in the keyring under saved.account(), not in the INI file.
    QCOMPARE(m_keyring.entries.value(saved.account()), QStringLiteral("s3cret"));
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("s3cret"));
    const SavedLogin::Saved back = saved.load();
    QCOMPARE(back.userName, QStringLiteral("Bob"));
    QCOMPARE(back.password, QStringLiteral("s3cret"));

    // An empty password removes the stored one.
    saved.remember(QStringLiteral("Bob"), QString(), true);
    // Ticked with an empty password deletes the keyring entry instead of storing an empty one.
    QVERIFY(!m_keyring.entries.contains(saved.account()));

    saved.remember(QStringLiteral("Bob"), QStringLiteral("s3cret"), true);
    // Unticking empties USN and PWD and removes the keyring entry, leaving the map empty.
    saved.remember(QStringLiteral("Bob"), QStringLiteral("s3cret"), false);
    QCOMPARE(ini(QStringLiteral("USN")), QString());
    QCOMPARE(ini(QStringLiteral("PWD")), QString());
    QVERIFY(m_keyring.entries.isEmpty());
}

void tst_SavedLogin::noKeyringSavesNoPassword()
{
    m_keyring.available = false;
    SavedLogin saved(IniFile(iniPath()), m_keyring);
    // With the keyring unavailable the name is still saved, but remember reports PasswordNotSaved
    // and the password does not fall back to the INI file.
    QCOMPARE(saved.remember(QStringLiteral("Bob"), QStringLiteral("s3cret"), true),
             SavedLogin::Outcome::PasswordNotSaved);
    QCOMPARE(ini(QStringLiteral("USN")), QStringLiteral("Bob"));
    QCOMPARE(ini(QStringLiteral("PWD")), QString());
    QCOMPARE(saved.load().password, QString());
}

void tst_SavedLogin::legacyScrambledPasswordMovesToTheKeyring_data()
{
    QTest::addColumn<bool>("keyring");
    QTest::newRow("keyring") << true;
    QTest::newRow("no keyring") << false;
}

void tst_SavedLogin::legacyScrambledPasswordMovesToTheKeyring()
{
    QFETCH(bool, keyring);
    m_keyring.available = keyring;
    // Seeds PWD with a value scrambled by Encryption under its fixed key, the form load still has
    // to read.
    IniFile(iniPath()).write(QStringLiteral("VavezavEain"), QStringLiteral("PWD"),
                             Encryption::scramble(QStringLiteral("old one"), Encryption::fixedKey()));
    SavedLogin saved(IniFile(iniPath()), m_keyring);
    QCOMPARE(saved.load().password, QStringLiteral("old one")); // read once
    QCOMPARE(ini(QStringLiteral("PWD")), QString());             // and emptied either way
    // The copy into the keyring happens only when it is available, so the second load finds the
    // password only in that case.
    QCOMPARE(m_keyring.entries.value(saved.account()), keyring ? QStringLiteral("old one") : QString());
    QCOMPARE(saved.load().password, keyring ? QStringLiteral("old one") : QString());
}

void tst_SavedLogin::settingsFileIsPrivate()
{
    SavedLogin saved(IniFile(iniPath()), m_keyring);
    saved.remember(QStringLiteral("Bob"), QString(), true);
    // The group and other read and write bits must all be clear once SavedLogin has written the
    // file.
    QCOMPARE(QFile::permissions(iniPath()) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

QTEST_GUILESS_MAIN(tst_SavedLogin)
#include "tst_SavedLogin.moc"
