#pragma once

#include "core/app/Prompter.h"

namespace tess {

// The prompter of the running program: message boxes, file and folder
// dialogs, text input, the print dialog and the font dialog as widgets over
// the active window.
class WidgetPrompter : public Prompter
{
public:
    Answer message(const QString &text, const QString &title, Buttons buttons, Icon icon) override;
    Answer messageWithDetails(const QString &text, const QString &details, const QString &title, Icon icon) override;
    Answer question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                    Answer defaultAnswer) override;
    QString openFile(const FileDialog &dialog) override;
    QString saveFile(const FileDialog &dialog) override;
    bool chooseFont(FontChoice &choice) override;
    bool inputText(const TextInput &input, QString &text) override;
    QString chooseFolder(const FolderDialog &dialog) override;
    bool choosePrint(PrintChoice &choice) override;
};

} // namespace tess
