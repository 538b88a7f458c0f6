#pragma once

#include "core/editors/material/MaterialStore.h"

#include "ui/editors/TabbedEditor.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace tess {

class MaterialMovementsPage;
class MaterialTaskPage;

// The editor of one material (a row of Material): its fields and stock on
// hand, its use in tasks (planned and done, entered through the detail
// dialog per task) and its stock movements with companies. The stock on
// hand is the sum of the movements, written back as it stands when the
// editor saves.
class MaterialEditor : public TabbedEditor
{
    Q_OBJECT
public:
    explicit MaterialEditor(QWidget *parent = nullptr);
    ~MaterialEditor() override;

    void loadRecord() override;
    StoredRow *storedRow() override { return &m_store.storedRow(); }
    bool save() override;

    MaterialMovementsPage *movementsPage() const { return m_movements; }
    MaterialTaskPage *taskPage() const { return m_tasks; }

protected:
    void print() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildUi();
    QWidget *buildGeneralPage();
    QToolButton *addSpinner(QLineEdit *box, int delta, const QString &name);
    void setVendor(qint64 key);
    void chooseVendor();
    void onTabChanged(int index);
    DataStatus checkPrices(QLineEdit **wrongBox) const;

    bool m_focusedOnce = false;
    MaterialStore m_store;
    MaterialRecord m_record;

    QLineEdit *m_unit = nullptr;
    QLineEdit *m_cost = nullptr;
    QLineEdit *m_salesPrice = nullptr;
    QLineEdit *m_vendor = nullptr;
    QToolButton *m_vendorButton = nullptr;
    QLineEdit *m_label = nullptr;
    QLineEdit *m_barCode = nullptr;
    QLineEdit *m_materialId = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLineEdit *m_onHand = nullptr;
    QWidget *m_general = nullptr;
    MaterialTaskPage *m_tasks = nullptr;
    MaterialMovementsPage *m_movements = nullptr;
};

} // namespace tess
