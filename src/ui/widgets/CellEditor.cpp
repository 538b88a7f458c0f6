/*
 * Builds the in-cell editor's parts from its kind (a text box, spinner arrows, a date box, picker
 * and delete buttons, or an action button), each made once in the constructor and held in guarded
 * pointers. placeInCell then sizes the editor and its parts over the cell, and focusInput or
 * typeText puts the keyboard into the input. An event filter on the text and date boxes turns
 * Enter, Escape, Tab, arrows and F4 into signals for the grid, and reports focus leaving the
 * editor as focusLeft. Getters and setters do nothing, or return empty values, when their part was
 * not made.
 */
#include "CellEditor.h"

#include "DateBox.h"

#include "core/reports/CellDate.h"
#include "core/reports/CellNumber.h"
#include "core/reports/WindowsColor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <cmath>

namespace tess {

namespace {
// Background of the text box, written as a Windows color value and turned into a QColor by
// colorFromWindows.
constexpr int TextBackColor = 0x00FFFDE8;
// Width in pixels of the up/down column; placeInCell takes it off the text box's width.
constexpr int SpinnerWidth = 16;
} // namespace

CellEditor::CellEditor(CellEditorKind kind, bool showDelete, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("CellEditor"));
    // Only the parts paint; the cell's own text shows around buttons.
    setAttribute(Qt::WA_NoSystemBackground);

    // Only SpinCell, TextCell and TextPickerCell get a text box; the event filter lets handleKey
    // see its keys before the line edit does.
    if (kindHasTextBox(kind)) {
        m_text = new QLineEdit(this);
        m_text->setObjectName(QStringLiteral("Text2"));
        m_text->setFrame(false);
        QPalette p = m_text->palette();
        p.setColor(QPalette::Base, colorFromWindows(TextBackColor));
        m_text->setPalette(p);
        m_text->installEventFilter(this);
    }
    // Auto-repeat makes a held arrow button click again and again, and each click steps the value
    // once through spin.
    if (kind == SpinCell) {
        m_up = makeButton(QString(), style()->standardIcon(QStyle::SP_ArrowUp), QStringLiteral("Up"));
        m_up->setObjectName(QStringLiteral("UpDown4Up"));
        m_up->setArrowType(Qt::UpArrow);
        m_down = makeButton(QString(), style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("Down"));
        m_down->setObjectName(QStringLiteral("UpDown4Down"));
        m_down->setArrowType(Qt::DownArrow);
        m_up->setAutoRepeat(true);
        m_down->setAutoRepeat(true);
        connect(m_up, &QToolButton::clicked, this, [this] { spin(+1); });
        connect(m_down, &QToolButton::clicked, this, [this] { spin(-1); });
    }
    if (kind == DateCell) {
        m_date = new DateBox(this); // shows dates as the cells do
        m_date->setObjectName(QStringLiteral("DTPicker1"));
        m_date->setNullable(true);
        m_date->setFrame(false);
        m_date->installEventFilter(this);
    }
    // A PickerCell gets a delete button only when showDelete is set, while a TextPickerCell always
    // gets one; deleteShown also requires that it is not hidden.
    if (kind == PickerCell || kind == TextPickerCell) {
        m_picker = makeButton(QStringLiteral("..."), QIcon(), QStringLiteral("Pick"));
        m_picker->setObjectName(QStringLiteral("cmdStaff"));
        connect(m_picker, &QToolButton::clicked, this, &CellEditor::addClicked);
        if (showDelete || kind == TextPickerCell) {
            m_delete = makeButton(QString(), style()->standardIcon(QStyle::SP_DialogDiscardButton),
                                  QStringLiteral("Delete"));
            m_delete->setObjectName(QStringLiteral("cmdDeleteStaff"));
            connect(m_delete, &QToolButton::clicked, this, &CellEditor::deleteClicked);
        }
    }
    // MemoCell has no text box, so placeInCell puts its button at the left edge just as for
    // ActionCell.
    if (kind == ActionCell || kind == ActionCellRight || kind == MemoCell) {
        m_action = makeButton(QString(), style()->standardIcon(QStyle::SP_FileDialogContentsView),
                              QStringLiteral("Details"));
        m_action->setObjectName(QStringLiteral("cmdActualJ"));
        connect(m_action, &QToolButton::clicked, this, &CellEditor::actionClicked);
    }
    // A click on a button looks for a focusable ancestor; finding the
    // editor (and through it the text box) keeps the typing open instead of
    // handing the keyboard to the grid, which would close the editor.
    if (QWidget *input = m_text ? static_cast<QWidget *>(m_text) : m_date) {
        setFocusPolicy(Qt::ClickFocus);
        setFocusProxy(input);
    }
}

QToolButton *CellEditor::makeButton(const QString &text, const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setText(text);
    button->setIcon(icon);
    button->setToolTip(toolTip);
    // Picture buttons and "..." are named by what they do.
    button->setAccessibleName(toolTip.isEmpty() ? text : toolTip);
    // Buttons never take the keyboard from the text box or the grid.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

bool CellEditor::deleteShown() const
{
    return m_delete && !m_delete->isHidden();
}

void CellEditor::setCaption(const QString &caption)
{
    if (m_text)
        m_text->setAccessibleName(caption);
    if (m_date)
        m_date->setAccessibleName(caption);
}

QString CellEditor::text() const
{
    return m_text ? m_text->text() : QString();
}

void CellEditor::setText(const QString &text)
{
    if (m_text)
        m_text->setText(text);
}

QDate CellEditor::date() const
{
    return m_date ? m_date->date() : QDate();
}

void CellEditor::setDate(const QDate &date)
{
    if (m_date)
        m_date->setDate(date);
}

QString CellEditor::dateRefusal() const
{
    return m_date ? m_date->refusal() : QString();
}

void CellEditor::placeInCell(const QRect &cell, int inset)
{
    const int h = cell.height();
    // Buttons are as wide as the cell is high, but never narrower than 20 pixels; a 16-pixel-high
    // cell gets 20-pixel buttons.
    const int buttonWidth = qMax(20, h);
    QRect area = cell;
    QRect local(0, 0, cell.width(), h);

    // A button-only action editor covers just its button. For example, ActionCellRight in a cell
    // 100 wide and 16 high gives left = 80, so the editor is 20 by 16 at the cell's right end.
    if (m_action && !m_text) {
        // Action buttons at the left edge, or at the right for ActionCellRight.
        const int left = m_kind == ActionCellRight ? cell.width() - buttonWidth : 0;
        area = QRect(cell.left() + left, cell.top(), buttonWidth, h);
        setGeometry(area);
        m_action->setGeometry(0, 0, buttonWidth, h);
        return;
    }
    // A button-only picker editor hugs the right edge with delete to the left of the picker. With
    // h = 24 and a delete button, buttons = 48, the picker sits at x 24 and delete sits at x 0.
    if (m_picker && !m_text) {
        const int buttons = m_delete ? 2 * buttonWidth : buttonWidth;
        area = QRect(cell.right() + 1 - buttons, cell.top(), buttons, h);
        setGeometry(area);
        m_picker->setGeometry(buttons - buttonWidth, 0, buttonWidth, h);
        if (m_delete)
            m_delete->setGeometry(0, 0, buttonWidth, h);
        return;
    }

    setGeometry(area);
    // With a picker, the inset no longer shortens the width; the buttons do. For a cell 120 wide
    // and 20 high, the picker sits at 100, delete at 80, and the text box is 80 wide.
    int textWidth = local.width() - inset;
    if (m_picker) {
        m_picker->setGeometry(local.width() - buttonWidth, 0, buttonWidth, h);
        textWidth = local.width() - buttonWidth;
        if (m_delete) {
            m_delete->setGeometry(local.width() - 2 * buttonWidth, 0, buttonWidth, h);
            textWidth -= buttonWidth;
        }
    }
    // The spinner sits right after the text. For example, width 100 with inset 1 gives textWidth
    // 83. The down arrow takes the remaining height, so a 17-pixel cell splits as 8 and 9.
    if (m_up) {
        textWidth -= SpinnerWidth;
        const int half = h / 2;
        m_up->setGeometry(textWidth, 0, SpinnerWidth, half);
        m_down->setGeometry(textWidth, half, SpinnerWidth, h - half);
    }
    // The qMax bounds keep tiny cells from giving negative widths or zero heights.
    if (m_text)
        m_text->setGeometry(0, 0, qMax(0, textWidth), qMax(1, h - inset));
    // The date box spans the cell less the inset; its calendar button lies inside the box itself.
    if (m_date)
        m_date->setGeometry(0, 0, qMax(0, local.width() - inset), qMax(1, h - inset));
}

void CellEditor::focusInput()
{
    if (m_text) {
        m_text->setFocus(Qt::OtherFocusReason);
        m_text->selectAll();
    } else if (m_date) {
        m_date->setFocus(Qt::OtherFocusReason);
        m_date->selectAll();
    }
}

// With no text box this falls back to the date box, which is also a QLineEdit. The typed text
// replaces the whole content, and the cursor goes to the end without selecting, so the next keys
// append.
void CellEditor::typeText(const QString &text)
{
    QLineEdit *box = m_text ? m_text.data() : static_cast<QLineEdit *>(m_date.data());
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    box->setText(text);
    box->end(false);
}

QString CellEditor::spunText(const QString &text, int delta)
{
    // Unreadable text counts as 0 and the value is rounded under the current rounding mode (halves
    // to even by default). "2.6" with +1 gives "4", and "abc" with -1 gives "-1".
    const double value = std::nearbyint(cellNumberOrZero(text));
    return QString::number(static_cast<qint64>(value) + delta);
}

void CellEditor::spin(int delta)
{
    if (!m_text)
        return;
    // Only text-box editors spin, and spun is emitted after the new text is in place, so listeners
    // read the updated value.
    m_text->setText(spunText(m_text->text(), delta));
    emit spun(delta);
}

// Returns true when the key is used up; false lets the text or date box handle it. Shift+Tab is
// reported as Backtab, so the grid only ever sees those two keys.
bool CellEditor::handleKey(QObject *watched, QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit commitRequested();
        return true;
    case Qt::Key_Escape:
        emit cancelRequested();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        emit navigateRequested(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)
                                   ? Qt::Key_Tab
                                   : Qt::Key_Backtab);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (watched == m_date)
            return false; // the date box steps its own day
        // Alt+Down opens the picker; every other Alt+arrow passes through to the box.
        if (key->modifiers() & Qt::AltModifier) {
            if (m_picker && key->key() == Qt::Key_Down) {
                emit addClicked();
                return true;
            }
            return false;
        }
        // In spinner cells the arrows step the value instead of moving to another row.
        if (m_up) {
            spin(key->key() == Qt::Key_Up ? +1 : -1);
            return true;
        }
        // In other text cells the arrows ask the grid to move to the neighbouring row.
        emit navigateRequested(key->key());
        return true;
    // F4 opens the picker just as a click on "..." would.
    case Qt::Key_F4:
        if (m_picker) {
            emit addClicked();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool CellEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only the two inputs are filtered; events of any other watched object go to the base class.
    if (watched != m_text && watched != m_date)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (handleKey(watched, static_cast<QKeyEvent *>(event)))
            return true;
        break;
    case QEvent::ShortcutOverride: {
        // Keep Enter, Escape and Tab away from dialog default buttons.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // The double click is reported, but the event still reaches the line edit, so its own word
        // selection happens too.
        if (watched == m_text)
            emit textDoubleClicked();
        break;
    case QEvent::FocusOut: {
        auto *focus = static_cast<QFocusEvent *>(event);
        // Losing focus to a popup, such as the date box's calendar, or to another window does not
        // count as leaving. Neither does focus that stays inside the editor.
        if (focus->reason() == Qt::PopupFocusReason || focus->reason() == Qt::ActiveWindowFocusReason)
            break;
        QWidget *now = QApplication::focusWidget();
        if (!now || !isAncestorOf(now))
            emit focusLeft();
        break;
    }
    default:
        break;
    }
    // The base filter returns false here, so the watched box still gets every event not used up
    // above.
    return QWidget::eventFilter(watched, event);
}

} // namespace tess
