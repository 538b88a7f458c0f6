#include "TabbedEditor.h"

#include "app/HelpWindow.h"
#include "app/MakeFormReadOnly.h"
#include "app/Prompter.h"
#include "app/WindowRoutines.h"
#include "lists/ListWindowHooks.h"
#include "widgets/CellEditor.h"
#include "widgets/EditGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace tess {

TabbedEditor::TabbedEditor(const QString &objectName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setEnabled(false);
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_help = new QPushButton(QStringLiteral("&Help"), this);
    m_help->setObjectName(QStringLiteral("cmdHelp"));
    m_print = new QToolButton(this);
    m_print->setObjectName(QStringLiteral("cmdPrint"));
    m_print->setText(QStringLiteral("Print"));
    m_print->setToolTip(QStringLiteral("Print report"));
    m_print->setAccessibleName(QStringLiteral("Print report"));
    connect(m_ok, &QPushButton::clicked, this, &TabbedEditor::accept);
    connect(m_cancel, &QPushButton::clicked, this, &TabbedEditor::reject);
    connect(m_help, &QPushButton::clicked, this,
            [this] { HelpWindow::showContext(HelpWindow::contextOf(this)); });
    connect(m_print, &QToolButton::clicked, this, [this] { print(); });
}

QHBoxLayout *TabbedEditor::buttonRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(m_print);
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(m_cancel);
    row->addWidget(m_help);
    return row;
}

DataGateway *TabbedEditor::gateway()
{
    const auto &env = ListEnvironment::instance();
    return env.gateway ? env.gateway() : nullptr;
}

int TabbedEditor::userKey()
{
    const auto &env = ListEnvironment::instance();
    return env.currentUser ? env.currentUser().userKey : 0;
}

bool TabbedEditor::hasRight(int right)
{
    const auto &env = ListEnvironment::instance();
    return right >= 0 && env.rights && env.rights().has(Rights::Right(right));
}

void TabbedEditor::finishLoading(bool editRight)
{
    m_readOnly = !editRight;
    if (m_readOnly) {
        makeFormReadOnly(this);
        for (EditGrid *grid : findChildren<EditGrid *>())
            grid->setCellLocked(true);
    }
    m_loaded = true;
    m_ok->setEnabled(false);
}

void TabbedEditor::failLoading(const DataStatus &status)
{
    Prompter::instance().error(status.text());
    m_loaded = false;
    m_readOnly = true;
    m_ok->setEnabled(false);
}

void TabbedEditor::markDirty()
{
    if (m_loaded && !m_readOnly)
        m_ok->setEnabled(true);
}

void TabbedEditor::setClean()
{
    m_ok->setEnabled(false);
}

bool TabbedEditor::isDirty() const
{
    return m_ok->isEnabled();
}

bool TabbedEditor::refuse(const QString &message, QWidget *focus)
{
    Prompter::instance().message(message, QString(), Prompter::Buttons::Ok, Prompter::Icon::None);
    if (focus)
        focus->setFocus();
    pbOk = false;
    return false;
}

void TabbedEditor::accept()
{
    if (save())
        QDialog::accept();
}

bool TabbedEditor::keepOpenOnClose()
{
    if (!isDirty())
        return false;
    raise();
    activateWindow();
    if (!confirmSave())
        return false;
    return !save();
}

void TabbedEditor::reject()
{
    // Cancel and the frame's close button both come here.
    const bool dirty = isDirty();
    if (keepOpenOnClose())
        return;
    pbOk = dirty && !isDirty();
    QDialog::reject();
}

} // namespace tess
