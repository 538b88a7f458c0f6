#pragma once

#include "core/editors/document/DocumentStore.h"
#include "ui/editors/RecordEditor.h"

#include "ui/reports/ReportDestination.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DateBox;

class DataGateway;
class EditGrid;

// The editor of one entry of the correspondence register (table
// Document): sender and recipient, dates, status, links to a project, a
// task and a parent document, and its pages: notes, attached files,
// assigned persons, the material and money movements it orders, its child
// documents and its history. The material and money rows of a document are
// written here and nowhere else.
class DocumentEditor : public QDialog, public RecordEditor
{
    Q_OBJECT

public:
    explicit DocumentEditor(QWidget *parent = nullptr);
    ~DocumentEditor() override;

    QDialog *editorWindow() override { return this; }
    // Reload after a save conflict reads the record afresh; so can the live bar.
    bool canReload() const override { return true; }
    void loadRecord() override;
    StoredRow *storedRow() override { return &m_store.storedRow(); }

    // The Saving steps, in one unit of work; false when a check or the
    // database refused (the window and the edits stay).
    bool save();
    // "Send email" and "Print report".
    void sendEmail();
    void printPage();
    // Where "Print report" sends its report (default: a modal preview).
    void setPrintDestination(const ReportDestination &destination);

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // A box showing a linked record's name, its key in the "key" property.
    struct LinkBox {
        QLineEdit *box = nullptr;
        QToolButton *button = nullptr;
        RecordKind kind = RecordKind::Person;
        QString section;
    };
    enum Link { CompanyFrom, PersonFrom, CompanyTo, PersonTo, Project, Task, ParentDocument, LinkCount };

    // Building (DocumentEditorUi.cpp).
    void buildUi();
    QWidget *buildGeneralPage();
    QWidget *buildGridPage(const QString &name, EditGrid *&grid, QComboBox **kindList = nullptr);
    void buildLinkBox(Link link, const QString &name, const QString &buttonName, RecordKind kind,
                      const QString &section);
    void connectChanges();

    // Loading.
    void fillLookupList(QComboBox *box, const QString &table, const QString &textField);
    void selectData(QComboBox *box, qint64 value);
    void loadDates();
    void loadLinks();
    void showLink(Link link, qint64 key);
    qint64 linkKey(Link link) const;
    bool mayEdit() const;
    void turnReadOnly();
    static qint64 comboValue(const QComboBox *box);

    // Link boxes.
    void chooseLink(Link link);
    void linkEdited(Link link);

    // Pages (DocumentEditorPages.cpp).
    void loadPages();
    bool loadGrid(EditGrid *grid, DocumentStore::Page page);
    void showRows(EditGrid *grid, const Recordset &rs);
    qint64 pickForGrid(RecordKind kind, EditGrid *grid);
    void loadFiles();
    void loadAssigned();
    void loadMaterial();
    void loadMoney();
    void loadChildren();
    void rebuildKinds();
    DocumentParties parties() const;
    void chooseFile(int row);
    void openFile(int row);
    void chooseAssignedPerson(int row);
    void showStatusList(int row, int x, int y);
    void statusChosen();
    void chooseOrderRow(DocumentStore::Page page, int row);
    void openChild();
    void clearRow(EditGrid *grid, int row);
    void addRowAfter(EditGrid *grid, int row);
    QStringList fileLocations() const;

    // Saving.
    bool refuse(const QString &message, QWidget *focus);
    bool checkCells();
    DocumentRecord shownRecord() const;
    DocumentPages shownPages() const;
    void markDirty();

    DataGateway *m_gateway = nullptr;
    DocumentStore m_store;
    DocumentRecord m_record; // as loaded or saved last
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_filesChanged = false;
    bool m_assignChanged = false;
    bool m_materialChanged = false;
    bool m_moneyChanged = false;
    // Kinds of operation as last chosen by the user (the store knows the
    // stored ones).
    int m_materialKindWanted = 0;
    int m_moneyKindWanted = 0;

    LinkBox m_links[LinkCount];
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_subject = nullptr;
    DateBox *m_dateCreate = nullptr;
    DateBox *m_dateRec = nullptr;
    DateBox *m_dateRepl = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QComboBox *m_replyStatus = nullptr;
    QComboBox *m_priority = nullptr;
    QComboBox *m_status = nullptr;
    QLineEdit *m_emailFrom = nullptr;
    QLineEdit *m_emailTo = nullptr;
    QLineEdit *m_emailReplyTo = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QPlainTextEdit *m_history = nullptr;
    EditGrid *m_files = nullptr;
    EditGrid *m_assign = nullptr;
    EditGrid *m_material = nullptr;
    EditGrid *m_money = nullptr;
    EditGrid *m_children = nullptr;
    QComboBox *m_materialKind = nullptr;
    QComboBox *m_moneyKind = nullptr;
    QListWidget *m_statusList = nullptr;
    int m_statusRow = 0;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_email = nullptr;
    QPushButton *m_print = nullptr;
    ReportDestination m_printDestination;
};

} // namespace tess
