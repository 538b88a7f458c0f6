#pragma once

#include "lists/commands/RecordEditor.h"

#include "data/DataError.h"

#include <QDialog>

class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace tess {

class DataGateway;

// What the material and money account editors share: a tab window with
// "&OK", "&Cancel", "&Help" and a print button below; OK enabled by any
// edit once loaded (never without the edit right, when the window is read
// only); closing with unsaved edits asks "Save or don't save?", and a
// refused save keeps the window and the edits.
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
    TabbedEditor(const QString &objectName, QWidget *parent);

    // The buttons' row, for the subclass's layout.
    QHBoxLayout *buttonRow();
    // Ends loading: OK disabled, and without `editRight` the window read only.
    void finishLoading(bool editRight);
    void markDirty();
    void setClean();
    // Tells the user why the save stops and sends them back to `focus`.
    bool refuse(const QString &message, QWidget *focus);
    // Reports a failed read; the window cannot be used.
    void failLoading(const DataStatus &status);
    virtual void print() = 0;

    static DataGateway *gateway();
    static int userKey();
    static bool hasRight(int right);

    QTabWidget *m_tabs = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QToolButton *m_print = nullptr;
    bool m_loaded = false;
    bool m_readOnly = false;

private:
    bool keepOpenOnClose();
};

} // namespace tess
