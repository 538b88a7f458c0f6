/*
 * Runs the List Options dialog for one list kind. A ListOptionsState built from the kind's info
 * holds the available and shown columns. Each move button or double click asks the state to move
 * one entry, and fillLists then redraws both list widgets from it. The period box appears only for
 * kinds whose state has a period, and it starts from the period stored in the kind's ListSettings.
 * OK first commits the date boxes, then hands the period to the state and sets pbOk, which the
 * caller reads after exec.
 */
#include "ListOptions.h"

#include "core/app/Prompter.h"
#include "core/lists/ListKind.h"
#include "ui/widgets/DateBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tess {

namespace {
// Gives the button an object name so it can be found by that name; the text is what the button
// shows.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

ListOptions::ListOptions(const QString &kind, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ListOptions"));
    setWindowTitle(QStringLiteral("List Options"));
    setModal(true);
    // The kind must be known: info is dereferenced on the next line, and Q_ASSERT checks it only
    // in debug builds.
    const ListKindInfo *info = listKindInfo(kind);
    Q_ASSERT(info);
    m_state = std::make_unique<ListOptionsState>(*info);

    m_available = new QListWidget(this);
    m_available->setObjectName(QStringLiteral("List1"));
    m_shown = new QListWidget(this);
    m_shown->setObjectName(QStringLiteral("List2"));
    auto *select = button(this, "cmdSelect", QStringLiteral(">"));
    auto *unselect = button(this, "cmdUnSelect", QStringLiteral("<"));
    auto *up = button(this, "cmdUP", QStringLiteral("Up"));
    auto *down = button(this, "cmdDown", QStringLiteral("Down"));
    connect(select, &QPushButton::clicked, this, &ListOptions::moveToShown);
    connect(unselect, &QPushButton::clicked, this, &ListOptions::moveToAvailable);
    connect(up, &QPushButton::clicked, this, [this] { moveShown(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveShown(1); });
    connect(m_available, &QListWidget::itemDoubleClicked, this, &ListOptions::moveToShown);
    connect(m_shown, &QListWidget::itemDoubleClicked, this, &ListOptions::moveToAvailable);

    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(select);
    middle->addWidget(unselect);
    middle->addStretch();
    auto *right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(up);
    right->addWidget(down);
    right->addStretch();
    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Fields:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Show Fields:"), this), 0, 2);
    lists->addWidget(m_available, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(m_shown, 1, 2);
    lists->addLayout(right, 1, 3);

    m_period = new QGroupBox(this);
    m_period->setObjectName(QStringLiteral("fraPeriod"));
    m_showPeriod = new QCheckBox(QStringLiteral("Show time sheet and charts only:"), m_period);
    m_showPeriod->setObjectName(QStringLiteral("chkShow"));
    m_from = new DateBox(QStringLiteral("dtFrom"), QStringLiteral("Period from"), m_period);
    m_to = new DateBox(QStringLiteral("dtTo"), QStringLiteral("Period to"), m_period);
    auto *periodLayout = new QHBoxLayout(m_period);
    periodLayout->addWidget(m_showPeriod);
    periodLayout->addWidget(new QLabel(QStringLiteral("from:"), m_period));
    periodLayout->addWidget(m_from);
    periodLayout->addWidget(new QLabel(QStringLiteral("to:"), m_period));
    periodLayout->addWidget(m_to);
    connect(m_showPeriod, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_showPeriod, &QCheckBox::toggled, m_to, &QWidget::setEnabled);

    auto *ok = button(this, "cmdOK", QStringLiteral("OK"));
    ok->setDefault(true);
    auto *cancel = button(this, "cmdCancel", QStringLiteral("Cancel"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &ListOptions::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ListOptions::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(m_period);
    layout->addWidget(buttons);

    // The state is loaded before the lists are filled from it. The -1 arguments leave both lists
    // without a current row.
    m_state->load();
    fillLists(-1, -1);
    m_period->setVisible(m_state->hasPeriod());
    const ListSettings::Period period = ListSettings(kind).period();
    m_from->setDate(period.start);
    m_to->setDate(period.finish);
    // The date boxes are enabled here as well as through the connections above. setChecked emits
    // toggled only when the check state changes, so a period loaded as not shown would otherwise
    // leave both boxes enabled.
    m_showPeriod->setChecked(period.show);
    m_from->setEnabled(period.show);
    m_to->setEnabled(period.show);
}

ListOptions::~ListOptions() = default;

void ListOptions::fillLists(int selectAvailable, int selectShown)
{
    // Each item keeps its place number under Qt::UserRole, next to the caption the state gives for
    // that place. Both lists are cleared and rebuilt whole on every move.
    auto fill = [this](QListWidget *list, const QVector<int> &places, int selected) {
        list->clear();
        for (int place : places) {
            auto *item = new QListWidgetItem(m_state->caption(place), list);
            item->setData(Qt::UserRole, place);
        }
        if (selected >= 0)
            list->setCurrentRow(selected);
    };
    fill(m_available, m_state->available(), selectAvailable);
    fill(m_shown, m_state->shown(), selectShown);
}

void ListOptions::moveToShown()
{
    // The state returns the row the entry now has in the shown list. A negative result leaves both
    // lists untouched; on success the moved entry becomes the shown list's current row.
    const int at = m_state->select(m_available->currentRow());
    if (at >= 0)
        fillLists(-1, at);
}

void ListOptions::moveToAvailable()
{
    const int at = m_state->unselect(m_shown->currentRow());
    if (at >= 0)
        fillLists(at, -1);
}

void ListOptions::moveShown(int delta)
{
    const int row = m_shown->currentRow();
    // Only the sign of delta counts: a negative delta moves the current shown entry up, anything
    // else moves it down.
    const int at = delta < 0 ? m_state->moveUp(row) : m_state->moveDown(row);
    if (at >= 0)
        fillLists(-1, at);
}

void ListOptions::accept()
{
    // Each date box commits its typed text. The first box that refuses stops OK, shows its reason
    // and takes the focus, and nothing is stored.
    if (DateBox *refused = DateBox::commitAll(this)) {
        Prompter::instance().warn(refused->refusal());
        refused->setFocus();
        return;
    }
    ListSettings::Period period;
    period.start = m_from->date();
    period.finish = m_to->date();
    period.show = m_showPeriod->isChecked();
    m_state->accept(period);
    // pbOk is what the caller reads after exec to decide whether to read the list again with the
    // new columns.
    pbOk = true;
    QDialog::accept();
}

void ListOptions::reject()
{
    pbOk = false;
    QDialog::reject();
}

} // namespace tess
