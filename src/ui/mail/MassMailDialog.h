#pragma once

#include "core/records/RecordKind.h"

#include "core/mail/massmail/MailRecipients.h"
#include "core/mail/massmail/MassMailSettings.h"
#include "core/mail/massmail/MassMailer.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tess {

class DataGateway;
class MailOutbox;
class MassMailer;
class SmtpClient;

// "Send Document via  Email": sends a document to one person, or to each
// member of a group of persons with a salutation of their own, records each
// member's sending in Marketing and hands back a line for the document's
// history. Modal; one SMTP client for its lifetime. It cannot be closed
// while a message is being sent: Close then offers to stop after it.
// A document's group mailing goes through its outbox; one that did not
// reach everybody is offered again the next time the window opens for
// that document.
class MassMailDialog : public QDialog
{
    Q_OBJECT
public:
    // What the document editor passes in.
    struct Request {
        int documentKey = 0;     // 0: no "To assigned persons ", no document in Marketing
        QString subject;
        QString body;
        QStringList attachments; // file paths
        int personTo = 0;        // preset addressee
        int companyTo = 0;       // its address, when there is no person
    };
    // What it gets back: ok once a send was carried out (also when some
    // messages failed), and the history line of that send.
    struct Result {
        bool ok = false;
        QString history;
    };
    // The one entry point: shows the window modally and returns its result.
    static Result run(const Request &request, QWidget *parent);

    // Chooses a record for the "..." buttons (kind "Person" or "Company");
    // returns the chosen key, or `currentKey` when nothing was chosen. The
    // picker window unless a test sets it.
    using Picker = std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor, const QString &sizeSection)>;
    static Picker &picker();

    explicit MassMailDialog(const Request &request, QWidget *parent = nullptr);
    // Settings from another file (tests).
    MassMailDialog(const Request &request, MassMailSettings settings, QWidget *parent = nullptr);
    ~MassMailDialog() override;

    // Fills the window; false (after telling the user) when it cannot be used.
    bool load();
    const Result &result() const { return m_result; }
    bool isSending() const;

    // The buttons' commands.
    void send();
    void showOptions();
    void choosePerson();
    void chooseCompany();

    void reject() override;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    enum Option { ToPerson = 0, ToCategory = 1, ToType = 2, ToCompany = 4, ToAssigned = 5 };

    void buildUi();
    QRadioButton *addOption(int id, const QString &caption);
    bool fillGroups(QComboBox *box, const QString &table);
    bool setPerson(qint64 key);
    void applyOption();
    void rememberSender();
    // The document's unfinished mailing, if any: resume it, forget it, or
    // leave it for later.
    void offerOutbox();
    void showOutbox();
    QString outboxPath() const;
    MailContent content() const;
    // False when the user must first correct something (told, focus moved).
    bool checkSender(ServerSettings &server);
    bool obtainPassword(const ServerSettings &server, QString &password);
    MailRecipients::GroupChoice groupChoice() const;
    void askToStop();

    MassMailSettings m_settings;
    Request m_request;
    Result m_result;
    DataGateway *m_gateway = nullptr;
    std::unique_ptr<SmtpClient> m_client;
    std::unique_ptr<MassMailer> m_mailer;
    std::unique_ptr<MailOutbox> m_resume; // the mailing being finished
    bool m_resuming = false;              // its texts shown, not the user's own

    QLineEdit *m_fromName = nullptr;
    QLineEdit *m_fromEmail = nullptr;
    QButtonGroup *m_options = nullptr;
    QLineEdit *m_personTo = nullptr;
    QToolButton *m_personButton = nullptr;
    QLineEdit *m_personEmail = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_company = nullptr;
    QToolButton *m_companyButton = nullptr;
    QRadioButton *m_assigned = nullptr;
    QCheckBox *m_byName = nullptr;
    QLineEdit *m_nameFrom = nullptr;
    QLineEdit *m_nameTo = nullptr;
    QLineEdit *m_subject = nullptr;
    QLineEdit *m_salut1 = nullptr;
    QComboBox *m_salutMode = nullptr;
    QLineEdit *m_salut2 = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QPlainTextEdit *m_signature = nullptr;
    QLineEdit *m_attach = nullptr;
    QLabel *m_progress = nullptr;
    QLabel *m_time = nullptr;
    QListWidget *m_status = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_optionsButton = nullptr;
    QPushButton *m_close = nullptr;
};

} // namespace tess
