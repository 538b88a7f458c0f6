/*
 * Turns a failed save's DataStatus into a prompt through SaveOutcome and Prompter. A conflict
 * becomes a Yes/No question, any other shown failure an error message. The SaveFailureChoice
 * result tells the editor whether to reload.
 */
#include "SaveFailurePrompt.h"

#include "core/app/Prompter.h"
#include "core/data/SaveOutcome.h"

namespace tess {

SaveFailureChoice reportSaveFailure(const DataStatus &status, const QString &title)
{
    const SaveOutcome outcome = SaveOutcome::of(status);
    // Covers a success and a failure already shown, so the user sees nothing twice.
    if (!outcome.mustBeShown())
        return SaveFailureChoice::None;
    Prompter &prompter = Prompter::instance();
    if (outcome.isConflict()) {
        const Prompter::Answer answer = prompter.question(outcome.reloadQuestion, title, Prompter::Buttons::YesNo,
                                                          Prompter::Icon::Warning, Prompter::Answer::No);
        return answer == Prompter::Answer::Yes ? SaveFailureChoice::Reload : SaveFailureChoice::KeepEditing;
    }
    prompter.error(outcome.message, title);
    return SaveFailureChoice::KeepEditing;
}

bool succeeded(const DataStatus &status)
{
    // Every status, success included, goes to Prompter::failure, which decides whether anything is
    // shown.
    Prompter::instance().failure(status);
    return bool(status);
}

} // namespace tess
