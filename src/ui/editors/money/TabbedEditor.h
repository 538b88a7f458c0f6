#pragma once

#include "ui/editors/RecordEditor.h"

#include "core/data/DataError.h"
#include "core/data/Recordset.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DataGateway;

// What the material and money account editors share: a tab window over
// one record of a main table with a name box, "Category" and "Type"
// lists, and "&OK", "&Cancel", "&Help" and a print button below. OK is
// enabled by any edit once loaded (never without the edit right, when the
// window is read only); closing with unsaved edits asks "Save or don't
// save?", and a refused save keeps the window and the edits. The record
// and the rows of its pages are saved in one unit of work.
class TabbedEditor : public QDialog, public RecordEditor
{
    Q_OBJECT
public:
    QDialog *editorWindow() override { return this; }

    // The saving steps; false when a check or the database refused.
    virtual bool save() = 0;
    bool isDirty() const;
    bool isReadOnly() const { return m_readOnly; }

    void accept() override;
    void reject() override;

protected:
    TabbedEditor(RecordKind kind, QWidget *parent);

    // The buttons' row, for the subclass's layout.
    QHBoxLayout *buttonRow();
    // A name box, the group lists, and a line edit or list that marks the
    // record edited.
    QLineEdit *addRecordLine(const QString &objectName, QWidget *parent);
    void createGroupLists(QWidget *parent);

    // Reads the record of m_request.key (or starts a new one with the group and
    // type presets); false when it cannot be read (reported).
    bool openRecord();
    bool isNewRecord() const;
    // Fills the group lists and chooses the record's group and type.
    void loadGroups(const QString &groupTable, const QString &typeTable);
    // Ends loading: caption, fonts, first tab, OK disabled, and without
    // `editRight` the window read only.
    void finishLoading(bool editRight);
    void failLoading(const DataStatus &status);

    void markDirty();
    void markRecordDirty();
    void setClean();
    void updateCaption();
    // Tells the user why the save stops and sends them back to `focus`.
    bool refuse(const QString &message, QWidget *focus);
    // Shows `page` and refuses with the failure's text.
    bool refuseOnPage(const DataStatus &status, QWidget *page, QWidget *focus);
    // The blank-name check of every save.
    bool nameGiven(const QString &message);

    // Writes the boxes into the record (`write` sets the subclass's fields;
    // the groups are written here), then in one unit of work saves the
    // record when it is new or edited and runs `related` with its key (the
    // rows of the pages). On success the pb members are set, the list
    // window told and OK disabled; a failure is reported after the unit.
    bool saveRecordAndRows(const std::function<void(Recordset &)> &write,
                           const std::function<DataStatus(DataGateway &, int key)> &related);
    virtual void print() = 0;

    static DataGateway *gateway();
    static int userKey();
    static bool hasRight(int right);

    Recordset m_rs;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_name = nullptr;
    QComboBox *m_category = nullptr;
    QComboBox *m_type = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QToolButton *m_print = nullptr;
    bool m_loaded = false;
    bool m_readOnly = false;
    bool m_recordEdited = false;

private:
};

} // namespace tess
