// The web connection window: the address and the CA certificate file the
// workstation trusts for the server's HTTPS.
#include "ScriptedPrompter.h"

#include "ui/app/web/WebConnectionDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tess;

namespace {
// PEM certificate text that writeFile puts on disk, so the dialog has a file to accept when OK
// checks the CA file for a certificate.
const char *const kOfficeCa =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBejCCAR+gAwIBAgIUZAwMEMVEt1BK3OS7fpIf9I2SMfcwCgYIKoZIzj0EAwIw\n"
    "ETEPMA0GA1UEAwwGb2ZmaWNlMCAXDTI2MTIxMzA1NDkyN1oYDzIxMjYxMTE5MDU0\n"
    "OTI3WjARMQ8wDQYDVQQDDAZvZmZpY2UwWTATBgcqhkjOPQIBBggqhkjOPQMBBwNC\n"
    "AAQISHyhVJHcp+eOAUhZHp06H7/Fq3MG5pKxWhFTJ2r06RZmbhk0sJongcPS3JOx\n"
    "p36qK8b/96LqsiqwW+HHH0Evo1MwUTAdBgNVHQ4EFgQUbsRClKtOq996o0L+qFhc\n"
    "MlFaMJQwHwYDVR0jBBgwFoAUbsRClKtOq996o0L+qFhcMlFaMJQwDwYDVR0TAQH/\n"
    "BAUwAwEB/zAKBggqhkjOPQQDAgNJADBGAiEAhqoK2JYKFIvDFLXjOrNJV4CO5zbw\n"
    "GYB3P1mrGk92r38CIQDRE1PvdkomoRLkKtbjoyt46txGF7gAIXpbx8Xv7XqPFw==\n"
    "-----END CERTIFICATE-----\n";
} // namespace

// Each test builds a WebConnectionDialog, looks up its widgets by object name and clicks them, so
// a renamed widget fails the test; file choices and messages go through the one ScriptedPrompter
// installed for the whole run.
class TestWebConnectionDialog : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedPrompter> m_prompter = std::make_shared<ScriptedPrompter>();
    // Holds every file writeFile creates; it and its files go away with the test object.
    QTemporaryDir m_dir;

    // Writes content into the temporary directory and returns the full path; whether the open
    // succeeded is not checked.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile f(m_dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }

private slots:
    // Runs once before all tests, so every dialog in this class talks to the same scripted
    // prompter.
    void initTestCase() { Prompter::install(m_prompter); }
    // Runs before each test; clearing shown keeps messages from earlier tests out of the text
    // check in fileWithoutCertificateKeepsTheWindowOpen.
    void init() { m_prompter->shown.clear(); }

    void caFileIsChosenAndGivenBack()
    {
        const QString ca = writeFile("office-ca.pem", kOfficeCa);
        WebConnectionDialog dialog("server/tessarine/", QString());
        auto *caEdit = dialog.findChild<QLineEdit *>("txtCaFile");
        QVERIFY(caEdit);
        // With the edit as the label's buddy, the label's shortcut key moves focus to the edit.
        QCOMPARE(dialog.findChild<QLabel *>("lblCaFile")->buddy(), caEdit);
        // The queued path is what the prompter returns when cmdCaFile asks for a file.
        m_prompter->files.enqueue(ca);
        dialog.findChild<QPushButton *>("cmdCaFile")->click();
        QCOMPARE(caEdit->text(), ca);
        // OK accepts here because the chosen file holds a real certificate; address and CA file
        // are then read back unchanged.
        dialog.findChild<QPushButton *>("cmdOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.caFile(), ca);
        QCOMPARE(dialog.address(), QStringLiteral("server/tessarine/"));
    }

    void storedCaFileIsShownAndMayBeCleared()
    {
        WebConnectionDialog dialog("server/", "/etc/office-ca.pem");
        auto *caEdit = dialog.findChild<QLineEdit *>("txtCaFile");
        QCOMPARE(caEdit->text(), QStringLiteral("/etc/office-ca.pem"));
        // With the edit cleared, OK still accepts and caFile comes back empty.
        caEdit->clear();
        dialog.findChild<QPushButton *>("cmdOK")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.caFile().isEmpty());
    }

    // The fixed "http://" stands before a bare address only; an address
    // typed whole shows its own scheme alone.
    void schemeLabelOnlyForBareAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("schemeShown");
        QTest::newRow("bare") << QStringLiteral("server/tessarine/") << true;
        QTest::newRow("https") << QStringLiteral("https://server.example:8443/tessarine/") << false;
        QTest::newRow("http") << QStringLiteral("http://server/") << false;
    }

    void schemeLabelOnlyForBareAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(bool, schemeShown);
        // Checked twice: with the address given to the constructor, and with it typed into
        // txtAddress later, so the label must follow edits too.
        WebConnectionDialog stored(typed, QString());
        // isHidden is used because the dialog is never shown; isVisible would be false in every
        // row.
        QCOMPARE(!stored.findChild<QLabel *>("lblHttp")->isHidden(), schemeShown);
        WebConnectionDialog typing {QString(), QString()};
        typing.findChild<QLineEdit *>("txtAddress")->setText(typed);
        QCOMPARE(!typing.findChild<QLabel *>("lblHttp")->isHidden(), schemeShown);
    }

    void fileWithoutCertificateKeepsTheWindowOpen()
    {
        const QString junk = writeFile("junk.pem", "not a certificate");
        WebConnectionDialog dialog("server/", junk);
        dialog.findChild<QPushButton *>("cmdOK")->click();
        QVERIFY(dialog.result() != int(QDialog::Accepted));
        // texts joins every message shown so far; init cleared older ones, so only this dialog's
        // messages count.
        QVERIFY(m_prompter->texts().join(' ').contains(QStringLiteral("holds no certificate")));
    }
};

QTEST_MAIN(TestWebConnectionDialog)
#include "tst_WebConnectionDialog.moc"
