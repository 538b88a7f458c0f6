#pragma once

#include "core/app/Prompter.h"

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tess {

// The font dialog of "Form Font": name, size, bold, italic and the text
// colour, with a sample.
class FormFontDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FormFontDialog(QWidget *parent = nullptr);

    void setChoice(const Prompter::FontChoice &choice);
    Prompter::FontChoice choice() const;

private:
    void chooseColor();
    void updateSample();

    QFontComboBox *m_name;
    QSpinBox *m_size;
    QCheckBox *m_bold;
    QCheckBox *m_italic;
    QPushButton *m_color;
    QLabel *m_sample;
    int m_colorValue = 0;
    int m_charset = 0;
    bool m_keepName = false; // an empty name keeps each control's own font
};

} // namespace tess
