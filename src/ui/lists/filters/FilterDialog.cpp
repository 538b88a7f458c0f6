/*
 * Builds and runs the filter dialog for one record kind. buildRows lays out one grid line per
 * FilterRow, load fills the controls from the remembered FilterState in the program settings, and
 * state reads the values back. Every input is stored in m_inputs under its settings key, so all
 * three passes find the same widget by the same key. m_rowInputs groups each row's inputs so that
 * its check box enables and tints them together. accept checks the dates, saves the state and a
 * filter-on flag, and builds the fragment through FilterBuilder; reject switches the filter off.
 */
#include "FilterDialog.h"

#include "ui/app/FormFont.h"
#include "core/app/Prompter.h"
#include "core/app/settings/Settings.h"
#include "ui/app/WindowRoutines.h"
#include "core/data/DataGateway.h"
#include "core/data/FieldHelpers.h"
#include "ui/lists/ListWindowHooks.h"
#include "core/lists/ListQueries.h"
#include "core/lists/filters/FilterBuilder.h"
#include "ui/widgets/DateBox.h"
#include "ui/widgets/OkCancelButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tess {

namespace {

// Inputs of an unticked row are disabled and tinted (&HFFC0C0).
const QColor kDisabledTint(0xC0, 0xC0, 0xFF);

// Only the Disabled base colour gets the tint. Active and Inactive are reset to white, so an
// enabled input is white whatever palette it inherited.
void tint(QWidget *w, bool enabled)
{
    w->setEnabled(enabled);
    QPalette p = w->palette();
    p.setColor(QPalette::Disabled, QPalette::Base, kDisabledTint);
    p.setColor(QPalette::Active, QPalette::Base, Qt::white);
    p.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
    w->setPalette(p);
}

// Starts with no current item, so a row whose remembered operator is not in ops shows blank rather
// than the first operator.
QComboBox *operatorBox(QWidget *parent, const QString &name, const QStringList &ops)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(ops);
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

// A function-local static gives one shared slot, empty until start-up fills it; pick returns early
// while it is empty.
FilterDialog::RecordPicker &FilterDialog::recordPicker()
{
    static RecordPicker picker;
    return picker;
}

FilterDialog::FilterDialog(const FilterDefinition &definition, QWidget *parent) : QDialog(parent), m_def(definition)
{
    setObjectName(definition.section);
    setWindowTitle(definition.caption);
    pbCurrent_Form = definition.section;
    buildRows();
}

void FilterDialog::buildRows()
{
    auto *grid = new QGridLayout;
    int line = 0;
    // Rows follow definition order, one grid line each: the check box in column 0 and the inputs
    // in columns 1 to 3.
    for (const FilterRow &row : m_def.rows) {
        auto *check = new QCheckBox(row.caption, this);
        check->setObjectName(FilterState::checkKey(row));
        m_checks.insert(row.name, check);
        grid->addWidget(check, line, 0);
        QList<QWidget *> inputs;
        // Places a widget on the current line, counts it among the row's inputs for enabling, and
        // stores it under its settings key when one is given. The "..." button is added without a
        // key, so it only follows the row's enabled state.
        const auto add = [&](QWidget *w, int column, const QString &key = QString()) {
            grid->addWidget(w, line, column);
            inputs << w;
            if (!key.isEmpty())
                m_inputs.insert(key, w);
        };
        switch (row.kind) {
        case FilterRowKind::Text:
        case FilterRowKind::Numeric: {
            const QString opKey = FilterState::operatorKey(row);
            add(operatorBox(this, opKey, row.kind == FilterRowKind::Text ? textOperators() : numericOperators()), 1,
                opKey);
            auto *edit = new QLineEdit(this);
            edit->setObjectName(FilterState::textKey(row));
            add(edit, 2, edit->objectName());
            break;
        }
        case FilterRowKind::NameRange: {
            auto *from = new QLineEdit(this);
            from->setObjectName(FilterState::textKey(row, 1));
            add(from, 1, from->objectName());
            grid->addWidget(new QLabel(QStringLiteral("to:"), this), line, 2, Qt::AlignRight);
            auto *to = new QLineEdit(this);
            to->setObjectName(FilterState::textKey(row, 2));
            add(to, 3, to->objectName());
            break;
        }
        case FilterRowKind::DateRange:
            for (int i = 0; i < 2; ++i) {
                // "Start Date: from" names the pair; each box is its "from" or "to".
                QString caption = row.caption;
                caption.remove(u'&');
                caption = caption.trimmed();
                if (caption.endsWith(u':'))
                    caption.chop(1);
                if (caption.endsWith(QLatin1String("from")))
                    caption.chop(4);
                caption = caption.trimmed();
                if (caption.endsWith(u':'))
                    caption.chop(1);
                auto *date = new DateBox(row.dateKeys[i], caption + (i == 0 ? QStringLiteral(" from") : QStringLiteral(" to")),
                                         this);
                add(date, i == 0 ? 1 : 3, row.dateKeys[i]);
                if (i == 0)
                    grid->addWidget(new QLabel(QStringLiteral("to:"), this), line, 2, Qt::AlignRight);
            }
            break;
        case FilterRowKind::PickedRecord:
        case FilterRowKind::PickedPair: {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(FilterState::textKey(row));
            edit->setReadOnly(true);
            // The chosen record's key lives in the "key" property, while the text only shows its
            // name; 0 means nothing is chosen.
            edit->setProperty("key", qint64(0));
            add(edit, 1, edit->objectName());
            auto *button = new QToolButton(this);
            button->setObjectName(QStringLiteral("cmd") + row.name);
            button->setText(QStringLiteral("..."));
            add(button, 2);
            connect(button, &QToolButton::clicked, this, [this, &row] { pick(row); });
            break;
        }
        case FilterRowKind::ListEntry: {
            auto *box = new QComboBox(this);
            box->setObjectName(FilterState::operatorKey(row));
            add(box, 1, box->objectName());
            break;
        }
        }
        // Named by the row's check box; a date box keeps its own "from"/"to" name.
        for (QWidget *w : inputs) {
            if (!qobject_cast<QToolButton *>(w) && !qobject_cast<DateBox *>(w))
                w->setAccessibleName(row.caption);
        }
        m_rowInputs.insert(row.name, inputs);
        connect(check, &QCheckBox::toggled, this, [this, &row] { applyEnabled(row); });
        // Runs once at build time so that a row starting unchecked is disabled and tinted before
        // any toggle happens.
        applyEnabled(row);
        ++line;
    }
    // Stretching only columns 1 and 3 lets the inputs widen with the dialog, while the check boxes
    // and "to:" labels keep their size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    QDialogButtonBox *buttons = okCancelButtons(this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(buttons);
}

void FilterDialog::applyEnabled(const FilterRow &row)
{
    const bool on = m_checks.value(row.name)->isChecked();
    for (QWidget *w : m_rowInputs.value(row.name))
        tint(w, on);
}

void FilterDialog::load(DataGateway *gateway)
{
    // Stored before the rows are filled, because showPicked looks up record names and ListEntry
    // rows query their lists through this gateway.
    m_gateway = gateway;
    const IniFile ini = programSettings();
    const FilterState s = FilterState::load(ini, m_def);
    for (const FilterRow &row : m_def.rows) {
        m_checks.value(row.name)->setChecked(s.isChecked(row));
        switch (row.kind) {
        case FilterRowKind::Text:
        case FilterRowKind::Numeric: {
            auto *box = static_cast<QComboBox *>(m_inputs.value(FilterState::operatorKey(row)));
            // findText gives -1 for an operator that is not in the list, which leaves the box
            // blank.
            box->setCurrentIndex(box->findText(s.operatorOf(row)));
            static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row)))->setText(s.textOf(row));
            break;
        }
        case FilterRowKind::NameRange:
            for (int part = 1; part <= 2; ++part)
                static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row, part)))->setText(s.textOf(row, part));
            break;
        case FilterRowKind::DateRange:
            for (const QString &key : row.dateKeys)
                static_cast<DateBox *>(m_inputs.value(key))->setDate(s.dateOf(key));
            break;
        case FilterRowKind::PickedRecord:
        case FilterRowKind::PickedPair:
            showPicked(row, s.keyOf(row));
            break;
        case FilterRowKind::ListEntry: {
            auto *box = static_cast<QComboBox *>(m_inputs.value(FilterState::operatorKey(row)));
            box->clear();
            // Without a gateway the list stays empty. A failed query reports its description and
            // also leaves the list empty.
            if (m_gateway) {
                QVector<QPair<QString, qint64>> entries;
                const DataStatus st = ListQueries::listEntries(*m_gateway, row.listQuery, row.listText, &entries);
                if (!st) {
                    Prompter::instance().error(st.description);
                } else {
                    for (const auto &[text, key] : std::as_const(entries))
                        box->addItem(text, key);
                }
            }
            // Selects the entry whose key was remembered; when no entry matches, the index is -1
            // and nothing is selected.
            box->setCurrentIndex(box->findData(int(s.keyOf(row))));
            break;
        }
        }
        // setChecked emits toggled only when the state changes, so this call keeps each row's tint
        // in step with its loaded check state either way.
        applyEnabled(row);
    }
    applyFormFont(this);
}

void FilterDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero-delay timer runs after the show has finished, so focus moves to the first input
    // only once the window is up.
    QTimer::singleShot(0, this, [this] { focusFirstInput(this); });
}

FilterState FilterDialog::state() const
{
    FilterState s;
    for (const FilterRow &row : m_def.rows) {
        // Values are collected for unticked rows too; whether a row applies travels separately as
        // its checked flag.
        s.setChecked(row, m_checks.value(row.name)->isChecked());
        switch (row.kind) {
        case FilterRowKind::Text:
        case FilterRowKind::Numeric:
            s.setValue(FilterState::operatorKey(row),
                       static_cast<QComboBox *>(m_inputs.value(FilterState::operatorKey(row)))->currentText());
            s.setValue(FilterState::textKey(row),
                       static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row)))->text());
            break;
        case FilterRowKind::NameRange:
            for (int part = 1; part <= 2; ++part)
                s.setValue(FilterState::textKey(row, part),
                           static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row, part)))->text());
            break;
        case FilterRowKind::DateRange:
            for (const QString &key : row.dateKeys)
                s.setDate(key, static_cast<DateBox *>(m_inputs.value(key))->date());
            break;
        case FilterRowKind::PickedRecord:
        case FilterRowKind::PickedPair:
            // A picked row is saved as the decimal key under its text key, for example "42", or
            // "0" when nothing was chosen.
            s.setValue(FilterState::textKey(row),
                       QString::number(m_inputs.value(FilterState::textKey(row))->property("key").toLongLong()));
            break;
        case FilterRowKind::ListEntry: {
            auto *box = static_cast<QComboBox *>(m_inputs.value(FilterState::operatorKey(row)));
            // Saves the selected entry's key, or 0 when no entry is selected.
            s.setValue(FilterState::operatorKey(row), QString::number(box->currentIndex() >= 0 ? box->currentData().toInt() : 0));
            break;
        }
        }
    }
    return s;
}

void FilterDialog::accept()
{
    // commitAll yields a date box whose text it refused. The dialog warns, focuses that box and
    // stays open.
    if (DateBox *refused = DateBox::commitAll(this)) {
        Prompter::instance().warn(refused->refusal());
        refused->setFocus();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An open name range ends at the last name.
    for (const FilterRow &row : m_def.rows) {
        if (row.kind != FilterRowKind::NameRange || !m_checks.value(row.name)->isChecked())
            continue;
        auto *to = static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row, 2)));
        auto *from = static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row, 1)));
        // Example: a ticked row with "M" in from and nothing in to gets openRangeEnd() as its end,
        // so it runs from M to the last name. An empty from leaves the row as it is.
        if (!from->text().isEmpty() && to->text().isEmpty())
            to->setText(openRangeEnd());
    }
    const FilterState s = state();
    IniFile ini = programSettings();
    // The on flag is written only when the state saved, because && stops at the first failure.
    const bool written = s.save(ini, m_def) && FilterStatus::set(ini, m_def.section, true);
    // The fragment and flag are set even when writing failed, so the filter still applies now;
    // only the error names the settings file.
    pbFilter_String = FilterBuilder::fragment(m_def, s);
    pbFilterIni = true;
    QApplication::restoreOverrideCursor();
    if (!written)
        Prompter::instance().error(QStringLiteral("The filter could not be saved in ") + ini.path());
    QDialog::accept();
}

void FilterDialog::reject()
{
    IniFile ini = programSettings();
    // Cancel and closing switch the filter off in the settings, while the controls keep their last
    // saved values.
    FilterStatus::set(ini, m_def.section, false);
    pbFilterIni = false;
    pbFilter_String.clear();
    QDialog::reject();
}

void FilterDialog::pick(const FilterRow &row)
{
    auto *edit = m_inputs.value(FilterState::textKey(row));
    // The current key is passed on, so the picker opens on the record already shown in the row.
    const qint64 current = edit->property("key").toLongLong();
    auto &picker = recordPicker();
    if (!picker)
        return;
    qint64 chosen = 0;
    {
        // Reminders stay paused only for as long as the picker runs modally.
        ReminderPause pause;
        chosen = picker(row.pickKind, current, edit);
    }
    // A key of zero or below means nothing was chosen, and the row keeps its previous record.
    if (chosen > 0)
        showPicked(row, chosen);
}

void FilterDialog::showPicked(const FilterRow &row, qint64 key)
{
    auto *edit = static_cast<QLineEdit *>(m_inputs.value(FilterState::textKey(row)));
    // A key of zero or below is stored as 0 with empty text, which clears the row.
    edit->setProperty("key", key > 0 ? key : 0);
    edit->setText(key > 0 ? recordName(row.pickKind, key) : QString());
}

QString FilterDialog::recordName(RecordKind kind, qint64 key) const
{
    if (!m_gateway)
        return {};
    QString name;
    ListQueries::recordName(*m_gateway, kind, key, &name);
    return name;
}

QString FilterDialog::edit(const QString &kind, QWidget *parent)
{
    // An unknown kind opens no dialog and yields an empty fragment.
    const FilterDefinition *def = filterDefinition(kind);
    if (!def)
        return {};
    FilterDialog dialog(*def, parent);
    const auto &env = ListEnvironment::instance();
    dialog.load(env.gateway ? env.gateway() : nullptr);
    dialog.exec();
    // pbFilterIni is true only after accept, so Cancel or closing the window returns "" to the
    // caller.
    return dialog.pbFilterIni ? dialog.pbFilter_String : QString();
}

} // namespace tess
