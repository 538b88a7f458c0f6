#include "MaterialEditor.h"

#include "MaterialMovementsPage.h"
#include "MaterialTaskPage.h"

#include "app/FormFont.h"
#include "app/Prompter.h"
#include "app/login/Rights.h"
#include "data/DataGateway.h"
#include "data/FieldHelpers.h"
#include "data/InsertProtocol.h"
#include "editors/material/MaterialMovements.h"
#include "editors/money/GroupCombo.h"
#include "editors/money/RecordNames.h"
#include "editors/money/RecordPick.h"
#include "reports/CellNumber.h"
#include "reports/GridCellText.h"
#include "reports/PrintGridReport.h"
#include "widgets/CellEditor.h"
#include "widgets/EditGrid.h"
#include "widgets/SaveFailurePrompt.h"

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
    : TabbedEditor(QStringLiteral("MaterialEdit"), parent)
{
    setWindowTitle(QStringLiteral("New - Material"));
    buildUi();
}

MaterialEditor::~MaterialEditor() = default;

QLineEdit *MaterialEditor::addLine(const char *objectName, bool marksDirty)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(objectName));
    if (marksDirty)
        connect(box, &QLineEdit::textEdited, this, &MaterialEditor::markRecordDirty);
    return box;
}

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
    m_movements = new MaterialMovementsPage([this] { return m_cost->text(); }, m_tabs);
    m_tabs->addTab(m_tasks, QStringLiteral("Using material in tasks"));
    m_tabs->addTab(m_movements, QStringLiteral("Material receiving and shipping"));
    connect(m_tasks, &MaterialTaskPage::edited, this, &MaterialEditor::markDirty);
    connect(m_movements, &MaterialMovementsPage::edited, this, &MaterialEditor::markDirty);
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

    m_name = addLine("txtMaterialName");
    connect(m_name, &QLineEdit::textEdited, this, &MaterialEditor::updateCaption);
    m_unit = addLine("txtMUnit");
    m_cost = addLine("txtCost");
    m_salesPrice = addLine("txtSalesPrice");
    m_vendor = addLine("txtVendor");
    m_vendor->setProperty("key", qint64(0));
    connect(m_vendor, &QLineEdit::editingFinished, this, [this] {
        if (m_vendor->text().trimmed().isEmpty())
            m_vendor->setProperty("key", qint64(0));
    });
    m_vendorButton = new QToolButton(m_general);
    m_vendorButton->setObjectName(QStringLiteral("cmdVendor"));
    m_vendorButton->setText(QStringLiteral("..."));
    m_vendorButton->setAccessibleName(QStringLiteral("Choose the vendor"));
    connect(m_vendorButton, &QToolButton::clicked, this, &MaterialEditor::chooseVendor);
    m_label = addLine("txtMaterialLabel");
    m_barCode = addLine("txtBarCode");
    m_materialId = addLine("txtMaterialID");
    m_onHand = addLine("txtOnHand", false);
    m_onHand->setReadOnly(true);
    m_category = new QComboBox(m_general);
    m_category->setObjectName(QStringLiteral("cmbCategory"));
    m_type = new QComboBox(m_general);
    m_type->setObjectName(QStringLiteral("cmbType"));
    connect(m_category, &QComboBox::activated, this, &MaterialEditor::markRecordDirty);
    connect(m_type, &QComboBox::activated, this, &MaterialEditor::markRecordDirty);
    m_notes = new QPlainTextEdit(m_general);
    m_notes->setObjectName(QStringLiteral("txtNotes"));
    m_notes->setTabChangesFocus(true);
    connect(m_notes, &QPlainTextEdit::textChanged, this, &MaterialEditor::markRecordDirty);

    const auto withButtons = [](QWidget *box, std::initializer_list<QWidget *> buttons) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(box, 1);
        for (QWidget *b : buttons)
            row->addWidget(b);
        return row;
    };
    int line = 0;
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
    grid->setRowStretch(line, 1);
    return m_general;
}

void MaterialEditor::loadRecord()
{
    m_loaded = false;
    DataGateway *gw = gateway();
    if (!gw)
        return;
    DataStatus st = gw->openRecordset(m_rs, QStringLiteral("select * from Material where PKey=") + QString::number(pbTekKey));
    if (!st)
        return failLoading(st);
    if (pbTekKey == 0 || m_rs.recordCount() == 0) {
        m_rs.addNew();
        m_rs.setValue(QStringLiteral("Categories"), pbCategory);
        m_rs.setValue(QStringLiteral("cType"), pbType);
        m_rs.setValue(QStringLiteral("Vendor"), pbVendor);
    } else {
        m_rs.moveFirst();
    }
    const auto text = [this](const char *field) { return nullToEmpty(m_rs.value(QString::fromLatin1(field))); };
    m_name->setText(text("MaterialName"));
    m_unit->setText(text("MUnit"));
    m_cost->setText(priceText(numberOrZero(m_rs.value(QStringLiteral("Cost")))));
    m_salesPrice->setText(priceText(numberOrZero(m_rs.value(QStringLiteral("SalesPrice")))));
    m_label->setText(text("MaterialLabel"));
    m_barCode->setText(text("BarCode"));
    m_materialId->setText(text("MaterialID"));
    m_notes->setPlainText(text("Notes"));
    setVendor(wholeOrZero(m_rs.value(QStringLiteral("Vendor"))));
    for (const auto &[box, table] : {std::pair{m_category, "MaterialGroup"}, std::pair{m_type, "MaterialType"}}) {
        st = fillGroupCombo(box, *gw, QString::fromLatin1(table));
        if (!st)
            Prompter::instance().error(st.text());
    }
    chooseGroup(m_category, wholeOrZero(m_rs.value(QStringLiteral("Categories"))));
    chooseGroup(m_type, wholeOrZero(m_rs.value(QStringLiteral("cType"))));
    m_tasks->resetPending();
    m_tasks->setMaterialKey(pbTekKey);

    const std::optional<double> onHand = pbTekKey > 0 ? materialOnHand(*gw, pbTekKey, &st) : std::nullopt;
    m_onHand->setText(onHand ? gridCellText(*onHand, FieldType::Double) : QString());

    m_tabs->setCurrentIndex(0);
    updateCaption();
    applyFormFont(this);
    m_recordEdited = false;
    finishLoading(hasRight(Rights::MaterialEdit));
}

void MaterialEditor::showEvent(QShowEvent *event)
{
    TabbedEditor::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        QTimer::singleShot(0, m_name, [this] { m_name->setFocus(); });
    }
}

void MaterialEditor::setVendor(qint64 key)
{
    const QString name = key > 0 && gateway() ? RecordNames::company(*gateway(), key) : QString();
    m_vendor->setText(name);
    m_vendor->setProperty("key", name.isEmpty() ? qint64(0) : key);
}

void MaterialEditor::chooseVendor()
{
    const qint64 key = pickRecord(QStringLiteral("Company"), m_vendor->property("key").toLongLong(), m_vendor,
                                  QStringLiteral("CompanyListM"));
    if (key > 0 && !RecordNames::company(*gateway(), key).trimmed().isEmpty())
        setVendor(key);
    markRecordDirty();
}

void MaterialEditor::onTabChanged(int index)
{
    DataGateway *gw = gateway();
    if (!gw)
        return;
    QWidget *page = m_tabs->widget(index);
    if (page == m_tasks && !m_tasks->isLoaded()) {
        m_tasks->load(*gw, pbTekKey);
        if (m_readOnly)
            m_tasks->setReadOnly(true);
    } else if (page == m_movements && !m_movements->isLoaded()) {
        m_movements->load(*gw, pbTekKey);
        if (m_readOnly)
            m_movements->setReadOnly(true);
    }
}

void MaterialEditor::updateCaption()
{
    const QString name = m_name->text();
    setWindowTitle((name.isEmpty() ? QStringLiteral("New") : name) + QStringLiteral(" - Material"));
}

void MaterialEditor::markRecordDirty()
{
    if (!m_loaded)
        return;
    m_recordEdited = true;
    markDirty();
}

DataStatus MaterialEditor::checkPrices() const
{
    for (const auto &[box, caption] : {std::pair{m_cost, "Cost"}, std::pair{m_salesPrice, "Sales price"}}) {
        const QString t = box->text().trimmed();
        if (!t.isEmpty() && !cellNumber(t))
            return DataStatus::failure(0, QStringLiteral("\"%1\": \"%2\" is not a number. Correct it and press OK "
                                                         "again.")
                                              .arg(QString::fromLatin1(caption), t));
    }
    return DataStatus::success();
}

bool MaterialEditor::save()
{
    DataGateway *gw = gateway();
    if (!m_loaded || m_readOnly || !gw)
        return false;
    if (m_name->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("You should enter Material Name"), m_name);
        setClean();
        return false;
    }
    DataStatus st = checkPrices();
    if (!st) {
        m_tabs->setCurrentWidget(m_general);
        return refuse(st.description, m_cost->text().trimmed().isEmpty() || cellNumber(m_cost->text().trimmed())
                                          ? m_salesPrice
                                          : m_cost);
    }
    st = m_movements->validate();
    if (!st) {
        m_tabs->setCurrentWidget(m_movements);
        return refuse(st.description, m_movements->grid());
    }
    const bool isNew = m_rs.rows()[size_t(m_rs.currentRowIndex())].state == RowState::New;
    try {
        m_rs.setValue(QStringLiteral("MaterialName"), m_name->text());
        m_rs.setValue(QStringLiteral("BarCode"), m_barCode->text());
        m_rs.setValue(QStringLiteral("MaterialLabel"), m_label->text());
        m_rs.setValue(QStringLiteral("MaterialID"), m_materialId->text());
        m_rs.setValue(QStringLiteral("MUnit"), m_unit->text());
        m_rs.setValue(QStringLiteral("Notes"), m_notes->toPlainText());
        m_rs.setValue(QStringLiteral("Cost"), numberOrZero(m_cost->text().trimmed()));
        m_rs.setValue(QStringLiteral("SalesPrice"), numberOrZero(m_salesPrice->text().trimmed()));
        m_rs.setValue(QStringLiteral("Vendor"), m_vendor->property("key").toLongLong());
        m_rs.setValue(QStringLiteral("cType"), chosenGroup(m_type));
        m_rs.setValue(QStringLiteral("Categories"), chosenGroup(m_category));
    } catch (const DataError &e) {
        Prompter::instance().error(DataStatus::failure(e.number(), e.description()).text());
        return false;
    }
    int key = int(pbTekKey);
    {
        // The material, its use in tasks and its movements are kept together
        // or not at all; a refused save leaves every edit on screen.
        DataGateway::Transaction unit(*gw);
        st = unit.status();
        if (st && (isNew || m_recordEdited))
            st = InsertProtocol::saveRecord(*gw, m_rs, QStringLiteral("material"), userKey(), &key);
        if (st)
            st = m_tasks->store(*gw, userKey());
        if (st)
            st = m_movements->store(*gw, key, userKey());
        // The stock as the movements now give it, read inside the unit so it
        // is never stale. Where saves are only collected (web) the read
        // would not see them: the figure is left as stored.
        if (st && !gw->savesDeferred()) {
            const std::optional<double> onHand = materialOnHand(*gw, key, &st);
            if (st) {
                try {
                    m_rs.setValue(QStringLiteral("OnHand"), onHand.value_or(0.0));
                } catch (const DataError &e) {
                    st = DataStatus::failure(e.number(), e.description());
                }
            }
            if (st && m_rs.hasPendingChanges())
                st = gw->saveRecordset(m_rs);
        }
        if (st)
            st = unit.commit();
    }
    if (!st) {
        if (!st.reported && reportSaveFailure(st, windowTitle()) == SaveFailureChoice::Reload)
            loadRecord();
        return false;
    }
    m_tasks->resetPending();
    pbTekKey = key;
    m_tasks->setMaterialKey(key);
    pbCategory = chosenGroup(m_category);
    pbType = chosenGroup(m_type);
    m_recordEdited = false;
    notifyAfterEdit(QStringLiteral("Material"), pbLastKey, pbTekKey, pbTopRow);
    setClean();
    pbOk = true;
    return true;
}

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
