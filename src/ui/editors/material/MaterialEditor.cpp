/*
 * Edits one material inside a TabbedEditor, on three tabs: general fields, use in tasks, and
 * receiving and shipping. loadRecord fills the fields through MaterialStore and looks up the stock
 * on hand. The two grid pages load only when their tab is first shown, through onTabChanged. save
 * checks the prices and movement rows, copies the fields into m_record, and hands
 * MaterialStore::save a callback that stores the task rows and then the movement rows. The vendor
 * box keeps the company key in its "key" property, with 0 meaning none.
 */
#include "MaterialEditor.h"

#include "MaterialMovementsPage.h"
#include "MaterialTaskPage.h"

#include "core/app/Prompter.h"
#include "core/app/login/Rights.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "core/editors/material/MaterialMovements.h"
#include "core/editors/money/RecordNames.h"
#include "ui/editors/money/RecordPick.h"
#include "core/reports/CellNumber.h"
#include "core/reports/GridCellText.h"
#include "ui/reports/PrintGridReport.h"
#include "ui/widgets/CellEditor.h"
#include "ui/widgets/EditGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

QLabel *captionFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

MaterialEditor::MaterialEditor(QWidget *parent)
    : TabbedEditor(RecordKind::Material,
                   parent)
{
    buildUi();
}

MaterialEditor::~MaterialEditor() = default;

// Makes an auto-repeating arrow button that steps the box's price by delta on each click. Its name
// drops the box's first three characters, so "txtCost" gives "CostUp" and "CostDown".
QToolButton *MaterialEditor::addSpinner(QLineEdit *box, int delta, const QString &name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(box->objectName().mid(3) + (delta > 0 ? QStringLiteral("Up") : QStringLiteral("Down")));
    button->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
    button->setAccessibleName(name + (delta > 0 ? QStringLiteral(" up") : QStringLiteral(" down")));
    button->setAutoRepeat(true);
    connect(button, &QToolButton::clicked, this, [this, box, delta] {
        box->setText(stepWholePrice(box->text(), delta));
        markRecordDirty();
    });
    return button;
}

void MaterialEditor::buildUi()
{
    m_tabs->addTab(buildGeneralPage(), QStringLiteral("Material"));
    m_tasks = new MaterialTaskPage(m_tabs);
    // The movements page gets a callback instead of a value, so picking a company reads the cost
    // as it stands at that moment.
    m_movements = new MaterialMovementsPage([this] { return m_cost->text(); }, m_tabs);
    m_tabs->addTab(m_tasks, QStringLiteral("Using material in tasks"));
    m_tabs->addTab(m_movements, QStringLiteral("Material receiving and shipping"));
    connect(m_tasks, &MaterialTaskPage::edited, this, &MaterialEditor::markDirty);
    connect(m_movements, &MaterialMovementsPage::edited, this, &MaterialEditor::markDirty);
    // Tab changes trigger the lazy loading of the two grid pages.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MaterialEditor::onTabChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(buttonRow());
    resize(760, 520);
}

QWidget *MaterialEditor::buildGeneralPage()
{
    m_general = new QWidget(this);
    m_general->setObjectName(QStringLiteral("FrameGeneral"));
    auto *grid = new QGridLayout(m_general);

    m_name = addRecordLine(QStringLiteral("txtMaterialName"), m_general);
    connect(m_name, &QLineEdit::textEdited, this, &MaterialEditor::updateCaption);
    m_unit = addRecordLine(QStringLiteral("txtMUnit"), m_general);
    m_cost = addRecordLine(QStringLiteral("txtCost"), m_general);
    m_salesPrice = addRecordLine(QStringLiteral("txtSalesPrice"), m_general);
    m_vendor = addRecordLine(QStringLiteral("txtVendor"), m_general);
    // Key 0 means no vendor. Only chooseVendor and setVendor put in another key.
    m_vendor->setProperty("key", qint64(0));
    // Only emptying the box clears the key. Other typed text leaves the key as it was, and the key
    // is what save writes.
    connect(m_vendor, &QLineEdit::editingFinished, this, [this] {
        if (m_vendor->text().trimmed().isEmpty())
            m_vendor->setProperty("key", qint64(0));
    });
    m_vendorButton = new QToolButton(m_general);
    m_vendorButton->setObjectName(QStringLiteral("cmdVendor"));
    m_vendorButton->setText(QStringLiteral("..."));
    m_vendorButton->setAccessibleName(QStringLiteral("Choose the vendor"));
    connect(m_vendorButton, &QToolButton::clicked, this, &MaterialEditor::chooseVendor);
    m_label = addRecordLine(QStringLiteral("txtMaterialLabel"), m_general);
    m_barCode = addRecordLine(QStringLiteral("txtBarCode"), m_general);
    m_materialId = addRecordLine(QStringLiteral("txtMaterialID"), m_general);
    // On hand is shown only; save never reads this box.
    m_onHand = new QLineEdit(m_general);
    m_onHand->setObjectName(QStringLiteral("txtOnHand"));
    m_onHand->setReadOnly(true);
    // Runs before the layout code below, which places m_category and m_type.
    createGroupLists(m_general);
    m_notes = new QPlainTextEdit(m_general);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    // Tab moves focus out of the notes instead of inserting a tab character.
    m_notes->setTabChangesFocus(true);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &MaterialEditor::markRecordDirty);

    // Zero spacing keeps the buttons flush against the box, and the box takes the spare width.
    const auto withButtons = [](QWidget *box, std::initializer_list<QWidget *> buttons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(box, 1);
        for (QWidget *b : buttons)
            row->addWidget(b);
        return row;
    };
    int line = 0;
    // line is captured by reference, so each call lands on the current grid row. boxRow, when
    // given, replaces the bare box in the input cell.
    const auto add = [&](const QString &caption, QWidget *box, int col, QLayout *boxRow = nullptr) {
        grid->addWidget(captionFor(caption, box, m_general), line, col);
        if (boxRow)
            grid->addLayout(boxRow, line, col + 1);
        else
            grid->addWidget(box, line, col + 1);
    };
    add(QStringLiteral("Material Name"), m_name, 0);
    grid->addWidget(m_name, line, 1, 1, 3);
    ++line;
    add(QStringLiteral("Material Unit"), m_unit, 0);
    add(QStringLiteral("On Hand"), m_onHand, 2);
    ++line;
    add(QStringLiteral("Cost"), m_cost, 0,
        withButtons(m_cost, {addSpinner(m_cost, 1, QStringLiteral("Cost")), addSpinner(m_cost, -1, QStringLiteral("Cost"))}));
    add(QStringLiteral("Sales price"), m_salesPrice, 2,
        withButtons(m_salesPrice, {addSpinner(m_salesPrice, 1, QStringLiteral("Sales price")),
                                   addSpinner(m_salesPrice, -1, QStringLiteral("Sales price"))}));
    ++line;
    add(QStringLiteral("Category"), m_category, 0);
    add(QStringLiteral("Type"), m_type, 2);
    ++line;
    add(QStringLiteral("Vendor"), m_vendor, 0, withButtons(m_vendor, {m_vendorButton}));
    add(QStringLiteral("Material ID"), m_materialId, 2);
    ++line;
    add(QStringLiteral("Material label"), m_label, 0);
    add(QStringLiteral("Bar code"), m_barCode, 2);
    ++line;
    grid->addWidget(captionFor(QStringLiteral("Notes"), m_notes, m_general), line, 0);
    grid->addWidget(m_notes, line, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The notes row takes the spare height.
    grid->setRowStretch(line, 1);
    return m_general;
}

// Fills the general page from the stored record. The request's key and presets for category, type
// and vendor go to the store. It stops early if there is no gateway or the record does not open.
void MaterialEditor::loadRecord()
{
    DataGateway *gw = gateway();
    if (!gw || !opened(m_store.load(*gw, m_request.key, {int(m_request.presets.category), int(m_request.presets.type), m_request.presets.vendor}, &m_record)))
        return;
    m_name->setText(m_record.name);
    m_unit->setText(m_record.unit);
    m_cost->setText(priceText(m_record.cost));
    m_salesPrice->setText(priceText(m_record.salesPrice));
    m_label->setText(m_record.label);
    m_barCode->setText(m_record.barCode);
    m_materialId->setText(m_record.materialId);
    m_notes->setPlainText(m_record.notes);
    setVendor(m_record.vendor);
    loadGroups(QStringLiteral("MaterialGroup"), QStringLiteral("MaterialType"), m_record.category, m_record.type);
    // Pending task entries are dropped before the page is pointed at this material's key.
    m_tasks->resetPending();
    m_tasks->setMaterialKey(m_request.key);

    // A new record (key 0 or less) skips the query and shows a blank box, and so does a lookup
    // that returns no value.
    const std::optional<double> onHand = m_request.key > 0 ? materialOnHand(*gw, m_request.key) : std::nullopt;
    m_onHand->setText(onHand ? gridCellText(*onHand, FieldType::Double) : QString());
    // Whether the user holds the MaterialEdit right is passed to finishLoading.
    finishLoading(hasRight(Rights::MaterialEdit));
}

// On the first show only, puts focus on the name box.
void MaterialEditor::showEvent(QShowEvent *event)
{
    TabbedEditor::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        // The zero-delay timer runs after the show has finished. With m_name as context, the call
        // is dropped if the box is gone.
        QTimer::singleShot(0, m_name, [this] { m_name->setFocus(); });
    }
}

// Shows the company name and stores its key. If the name comes back empty (key 0 or less, no
// gateway, or no name found), the key stored is 0. For example, setVendor(0) leaves "" and 0.
void MaterialEditor::setVendor(qint64 key)
{
    const QString name = key > 0 && gateway() ? RecordNames::company(*gateway(), key) : QString();
    m_vendor->setText(name);
    m_vendor->setProperty("key", name.isEmpty() ? qint64(0) : key);
}

// Opens the company picker at the current vendor and accepts only a positive key with a non-blank
// name; otherwise the vendor stays. The record is marked dirty either way.
void MaterialEditor::chooseVendor()
{
    const qint64 key = pickRecord(RecordKind::Company, m_vendor->property("key").toLongLong(), m_vendor,
                                  QStringLiteral("CompanyListM"));
    if (key > 0 && !RecordNames::company(*gateway(), key).trimmed().isEmpty())
        setVendor(key);
    markRecordDirty();
}

// Loads a grid page the first time its tab is shown; isLoaded stops reloads. Read-only mode is
// applied after the load.
void MaterialEditor::onTabChanged(int index)
{
    DataGateway *gw = gateway();
    if (!gw)
        return;
    QWidget *page = m_tabs->widget(index);
    if (page == m_tasks && !m_tasks->isLoaded()) {
        m_tasks->load(*gw, m_request.key);
        if (m_readOnly)
            m_tasks->setReadOnly(true);
    } else if (page == m_movements && !m_movements->isLoaded()) {
        m_movements->load(*gw, m_request.key);
        if (m_readOnly)
            m_movements->setReadOnly(true);
    }
}

// Checks Cost and then Sales price. A blank box passes (save turns it into 0). The first box that
// cellNumber rejects is returned through wrongBox with a message quoting its text.
DataStatus MaterialEditor::checkPrices(QLineEdit **wrongBox) const
{
    for (const auto &[box, caption] : {std::pair{m_cost, "Cost"}, std::pair{m_salesPrice, "Sales price"}}) {
        const QString t = box->text().trimmed();
        if (t.isEmpty() || cellNumber(t))
            continue;
        *wrongBox = box;
        return DataStatus::failure(0, QStringLiteral("\"%1\": \"%2\" is not a number. Correct it and press OK again.")
                                          .arg(QString::fromLatin1(caption), t));
    }
    return DataStatus::success();
}

// Order of checks: loaded, writable, name given, prices, then movement rows. Each refusal sends
// the user to the page and box at fault before anything is written.
bool MaterialEditor::save()
{
    if (!m_loaded || m_readOnly || !nameGiven(QStringLiteral("You should enter Material Name")))
        return false;
    QLineEdit *wrongBox = nullptr;
    DataStatus st = checkPrices(&wrongBox);
    if (!st)
        return refuseOnPage(st, m_general, wrongBox);
    st = m_movements->validate();
    if (!st)
        return refuseOnPage(st, m_movements, m_movements->grid());
    m_record.name = m_name->text();
    m_record.barCode = m_barCode->text();
    m_record.label = m_label->text();
    m_record.materialId = m_materialId->text();
    m_record.unit = m_unit->text();
    m_record.notes = m_notes->toPlainText();
    m_record.cost = numberOrZero(m_cost->text().trimmed());
    m_record.salesPrice = numberOrZero(m_salesPrice->text().trimmed());
    m_record.vendor = m_vendor->property("key").toLongLong();
    m_record.category = chosenCategory();
    m_record.type = chosenType();
    // Task rows are stored first. The movements are stored only if that succeeded, and they get
    // the material key passed in by MaterialStore::save.
    const auto pageRows = [this](DataGateway &gw, qint64 key) {
        DataStatus st = m_tasks->store(gw, userKey());
        if (st)
            st = m_movements->store(gw, key, userKey());
        return st;
    };
    // The store's key for the record is copied back to saveRecord through key.
    const bool saved = saveRecord([&](DataGateway &gw, qint64 *key) {
        const DataStatus stored = m_store.save(gw, &m_record, userKey(), m_recordEdited, pageRows);
        *key = m_record.key;
        return stored;
    });
    // After a successful save, pending task entries are cleared and the page gets m_request.key as
    // it stands after saveRecord.
    if (saved) {
        m_tasks->resetPending();
        m_tasks->setMaterialKey(m_request.key);
    }
    return saved;
}

// Prints whatever the current tab shows. The grid pages get a preview with totals over the listed
// columns; the general page is printed as a sheet.
void MaterialEditor::print()
{
    const QString name = m_name->text().trimmed();
    if (m_tabs->currentWidget() == m_tasks) {
        m_tasks->grid()->setTotal(QStringLiteral("2,3"));
        m_tasks->grid()->PreviewGrid(QStringLiteral("Using  material ") + name + QStringLiteral(" in tasks."));
    } else if (m_tabs->currentWidget() == m_movements) {
        m_movements->grid()->setTotal(QStringLiteral("3,4"));
        m_movements->grid()->PreviewGrid(QStringLiteral("Receiving and shipping of the material ") + name);
    } else {
        PrintPageSheet(name, m_general);
    }
}

} // namespace tess
