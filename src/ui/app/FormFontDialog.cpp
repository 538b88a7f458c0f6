/*
 * Edits a Prompter::FontChoice: setChoice loads it into the controls, and choice reads them back.
 * Every change of name, size, bold, italic or colour redraws the sample label and the swatch on
 * the colour button. The colour is held as a Windows colour integer and converted with
 * colorFromWindows or windowsFromColor wherever it is used. The charset passes through untouched.
 * An empty incoming name stays empty on the way out unless the user picks a font in the combo.
 */
#include "FormFontDialog.h"

#include "core/reports/WindowsColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace tess {

FormFontDialog::FormFontDialog(QWidget *parent)
    : QDialog(parent), m_name(new QFontComboBox(this)), m_size(new QSpinBox(this)), m_bold(new QCheckBox(tr("Bold"), this)),
      m_italic(new QCheckBox(tr("Italic"), this)), m_color(new QPushButton(tr("Colour..."), this)),
      m_sample(new QLabel(tr("AaBbYyZz 0123"), this))
{
    setObjectName(QStringLiteral("dlgFormFont"));
    setWindowTitle(tr("Font"));
    m_name->setObjectName(QStringLiteral("cmbFontName"));
    m_size->setObjectName(QStringLiteral("txtFontSize"));
    // The spin box clamps values to 1..72, so a choice outside that range is shown, and returned,
    // at the nearest bound.
    m_size->setRange(1, 72);
    m_bold->setObjectName(QStringLiteral("chkBold"));
    m_italic->setObjectName(QStringLiteral("chkItalic"));
    m_color->setObjectName(QStringLiteral("cmdColor"));
    m_sample->setObjectName(QStringLiteral("lblSample"));
    m_sample->setMinimumHeight(48);
    m_sample->setFrameShape(QFrame::StyledPanel);

    auto *form = new QFormLayout;
    form->addRow(tr("Font:"), m_name);
    form->addRow(tr("Size:"), m_size);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    form->addRow(tr("Colour:"), m_color);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_sample);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_color, &QPushButton::clicked, this, &FormFontDialog::chooseColor);
    // Any font change that reaches this slot clears m_keepName, so choice() then returns the
    // picked family instead of an empty name.
    connect(m_name, &QFontComboBox::currentFontChanged, this, [this] {
        m_keepName = false;
        updateSample();
    });
    connect(m_size, &QSpinBox::valueChanged, this, &FormFontDialog::updateSample);
    connect(m_bold, &QCheckBox::toggled, this, &FormFontDialog::updateSample);
    connect(m_italic, &QCheckBox::toggled, this, &FormFontDialog::updateSample);
}

void FormFontDialog::setChoice(const Prompter::FontChoice &choice)
{
    {
        // Signals are blocked so that setting the combo here does not trigger the slot above and
        // clear m_keepName. m_keepName is set from the choice itself right after.
        const QSignalBlocker block(m_name);
        // With no name, the combo shows the dialog's own font.
        m_name->setCurrentFont(choice.name.isEmpty() ? font() : QFont(choice.name));
    }
    m_keepName = choice.name.isEmpty();
    // Rounded to the nearest whole point, with halves rounded away from zero. For example, 10.5
    // becomes 11 and 10.4 becomes 10.
    m_size->setValue(static_cast<int>(std::lround(choice.size)));
    m_bold->setChecked(choice.bold);
    m_italic->setChecked(choice.italic);
    m_colorValue = choice.color;
    m_charset = choice.charset;
    updateSample();
}

Prompter::FontChoice FormFontDialog::choice() const
{
    Prompter::FontChoice c;
    // Returns an empty name when m_keepName is set, exactly as it came in to setChoice.
    c.name = m_keepName ? QString() : m_name->currentFont().family();
    // Always a whole number, even when the size passed to setChoice had a fraction.
    c.size = m_size->value();
    c.bold = m_bold->isChecked();
    c.italic = m_italic->isChecked();
    c.color = m_colorValue;
    c.charset = m_charset;
    return c;
}

void FormFontDialog::chooseColor()
{
    // Cancelling the colour dialog yields an invalid QColor, which leaves the stored colour and
    // the sample unchanged.
    const QColor chosen = QColorDialog::getColor(colorFromWindows(m_colorValue), this, tr("Colour"));
    if (!chosen.isValid())
        return;
    m_colorValue = windowsFromColor(chosen);
    updateSample();
}

void FormFontDialog::updateSample()
{
    QFont f = m_name->currentFont();
    // setPointSize takes an int, matching the whole-number value of the spin box.
    f.setPointSize(m_size->value());
    f.setBold(m_bold->isChecked());
    f.setItalic(m_italic->isChecked());
    m_sample->setFont(f);
    QPalette p = m_sample->palette();
    p.setColor(QPalette::WindowText, colorFromWindows(m_colorValue));
    m_sample->setPalette(p);
    // A 16×16 pixmap filled with the current colour serves as the button's icon.
    QPixmap swatch(16, 16);
    swatch.fill(colorFromWindows(m_colorValue));
    m_color->setIcon(QIcon(swatch));
}

} // namespace tess
