/*
 * Keeps the prompter in force in a static shared pointer that starts out as a ConsolePrompter. The
 * convenience calls are built only on the virtual message() and messageWithDetails(), so a
 * replacement prompter changes all of them by overriding those.
 */
#include "Prompter.h"

#include "core/data/DataError.h"

#include <QTextStream>

namespace tess {

std::shared_ptr<Prompter> &Prompter::storage()
{
    static std::shared_ptr<Prompter> prompter = std::make_shared<ConsolePrompter>();
    return prompter;
}

Prompter &Prompter::instance() { return *storage(); }

void Prompter::install(std::shared_ptr<Prompter> prompter)
{
    // Installing null puts a fresh ConsolePrompter back, so instance() never dereferences an empty
    // pointer.
    storage() = prompter ? std::move(prompter) : std::make_shared<ConsolePrompter>();
}

void Prompter::inform(const QString &text, const QString &title) { message(text, title, Buttons::Ok, Icon::Information); }

void Prompter::importSummary(const QString &headline, const QString &details, bool complete, const QString &title)
{
    messageWithDetails(headline, details, title, complete ? Icon::Information : Icon::Warning);
}

void Prompter::warn(const QString &text, const QString &title) { message(text, title, Buttons::Ok, Icon::Warning); }

void Prompter::error(const QString &text, const QString &title) { message(text, title, Buttons::Ok, Icon::Critical); }

void Prompter::failure(const DataStatus &status, const QString &title)
{
    // Only a failed status that was not yet reported is shown; a success or an already reported
    // error shows nothing.
    if (!status.ok && !status.reported)
        error(status.text(), title);
}

bool Prompter::askYesNo(const QString &text, const QString &title)
{
    return message(text, title, Buttons::YesNo, Icon::Question) == Answer::Yes;
}

Prompter::Answer ConsolePrompter::message(const QString &text, const QString &title, Buttons buttons, Icon)
{
    QTextStream(stderr) << (title.isEmpty() ? QString() : title + QStringLiteral(": ")) << text << '\n';
    // Answers without asking: Ok for Ok, Cancel for OkCancel, and No for both yes/no forms. The
    // return after the switch is reached only by a value outside the enum.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return Answer::Cancel;
    case Buttons::YesNo:
    case Buttons::YesNoCancel: return Answer::No;
    }
    return Answer::Cancel;
}

QString ConsolePrompter::openFile(const FileDialog &) { return {}; }

QString ConsolePrompter::saveFile(const FileDialog &) { return {}; }

} // namespace tess
