#pragma once

#include "app/Prompter.h"

namespace tess {

// The prompter of the running program: message boxes, file dialogs and the
// font dialog as widgets over the active window.
class WidgetPrompter : public Prompter
{
public:
    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    Answer question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                    Answer defaultAnswer) override;
    QString openFile(const FileDialog &dialog) override;
    QString saveFile(const FileDialog &dialog) override;
    bool chooseFont(FontChoice &choice) override;
};

} // namespace tess
