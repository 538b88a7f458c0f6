#pragma once

#include "core/records/RecordKind.h"

#include "core/import/EmailImporter.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DataGateway;
class IniFile;
class OrderOptionsPage;

// "Import Documents from E-mails": the messages of a mail folder (Maildir
// or mbox, chosen message by message) or of a folder of .eml/.msg files
// become documents; messages of order senders are also parsed into a
// material movement. Settings: section "ImportEmail", written by "&OK".
class EmailImportWindow : public QDialog
{
    Q_OBJECT

public:
    // Chooses a project or task for "...": the chosen key, or `currentKey`.
    using RecordPicker = std::function<qint64(RecordKind kind, qint64 currentKey, QWidget *anchor)>;
    static RecordPicker &recordPicker();

    explicit EmailImportWindow(QWidget *parent = nullptr);
    ~EmailImportWindow() override;

    // The choices as the importer takes them.
    EmailImportOptions options() const;
    OrderOptionsPage *orderPage() const { return m_orders; }

    void setProject(qint64 key);
    void setTask(qint64 key);
    // The mail folders found under `root` go into the folder list.
    void fillMailFolders(const QString &root);

    void accept() override;
    void reject() override;

private:
    QWidget *buildGeneralTab();
    void readSettings();
    void writeSettings();
    void chooseMessageFolder();
    void chooseMailRoot();
    void chooseAttachmentFolder();
    // The messages to import; false when the user cancelled the picker.
    bool collectItems(QVector<MailItem> *items, QString *error);
    void run(const QVector<MailItem> &items);
    QString recordName(RecordKind kind, qint64 key) const;

    DataGateway *m_gateway = nullptr;
    QTabWidget *m_tabs = nullptr;
    QRadioButton *m_fromFolder = nullptr;
    QRadioButton *m_fromFiles = nullptr;
    QComboBox *m_mailFolder = nullptr;
    QString m_mailRoot; // where the mail folders were looked for
    QLineEdit *m_messageDir = nullptr;
    QCheckBox *m_update = nullptr;
    QLineEdit *m_project = nullptr;
    QLineEdit *m_task = nullptr;
    qint64 m_projectKey = 0;
    qint64 m_taskKey = 0;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_priority = nullptr;
    QLineEdit *m_nameText = nullptr;
    QLineEdit *m_subjectText = nullptr;
    QLineEdit *m_notesText = nullptr;
    QComboBox *m_nameSource = nullptr;
    QComboBox *m_subjectSource = nullptr;
    QComboBox *m_notesSource = nullptr;
    QCheckBox *m_parseFrom = nullptr;
    QComboBox *m_personGroup = nullptr;
    QCheckBox *m_addCompany = nullptr;
    QComboBox *m_companyGroup = nullptr;
    QCheckBox *m_saveAttachments = nullptr;
    QLineEdit *m_attachmentFolder = nullptr;
    QToolButton *m_attachmentBrowse = nullptr;
    OrderOptionsPage *m_orders = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_counter = nullptr;
    bool m_running = false;
    bool m_stopRequested = false;
};

} // namespace tess
