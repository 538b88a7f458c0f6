/*
 * Turns the Prompter's abstract requests into Qt dialogs shown over the active window, then turns
 * the user's answer back into Prompter values. Helpers in the anonymous namespace map the button
 * set, the default answer and the icon to QMessageBox values, and map the clicked button back.
 * Message boxes and the text input fall back to the application display name when given an empty
 * title. Each dialog runs modally through exec(). The methods that fill an in-out argument (font,
 * text, print) leave it unchanged when the user cancels.
 */
#include "WidgetPrompter.h"

#include "ui/app/FormFontDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace tess {

namespace {
// The trailing return only covers a value outside the enum, which falls back to a lone Ok button.
QMessageBox::StandardButtons standardButtons(Prompter::Buttons buttons)
{
    switch (buttons) {
    case Prompter::Buttons::Ok: return QMessageBox::Ok;
    case Prompter::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Prompter::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Prompter::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// A value outside the enum gives NoButton, so setDefaultButton is handed no button to preselect.
QMessageBox::StandardButton standardButton(Prompter::Answer answer)
{
    switch (answer) {
    case Prompter::Answer::Ok: return QMessageBox::Ok;
    case Prompter::Answer::Cancel: return QMessageBox::Cancel;
    case Prompter::Answer::Yes: return QMessageBox::Yes;
    case Prompter::Answer::No: return QMessageBox::No;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon boxIcon(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::None: return QMessageBox::NoIcon;
    case Prompter::Icon::Information: return QMessageBox::Information;
    case Prompter::Icon::Warning: return QMessageBox::Warning;
    case Prompter::Icon::Critical: return QMessageBox::Critical;
    case Prompter::Icon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Reverses exec()'s result. Ok, Yes and No map one to one, and every other value, Cancel included,
// reads as Cancel.
Prompter::Answer answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return Prompter::Answer::Ok;
    case QMessageBox::Yes: return Prompter::Answer::Yes;
    case QMessageBox::No: return Prompter::Answer::No;
    default: return Prompter::Answer::Cancel;
    }
}

// Open mode accepts only an existing file, while save mode accepts any name. An empty selection
// after acceptance is treated like a cancel and yields an empty string, which callers read as
// nothing chosen.
QString runFileDialog(const Prompter::FileDialog &d, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(QApplication::activeWindow(), d.title, d.directory, d.filter);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!d.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(d.defaultSuffix);
    if (!d.fileName.isEmpty())
        dialog.selectFile(d.fileName);
    // QFileDialog confirms overwrites by default; that check is only switched off for a save whose
    // caller asks its own question.
    if (mode == QFileDialog::AcceptSave && !d.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The path is read only after acceptance, and only when the dialog actually holds a selected
    // file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

Prompter::Answer WidgetPrompter::message(const QString &text, const QString &title, Buttons buttons, Icon icon)
{
    // Ok-style boxes preselect Ok and Yes/No-style boxes preselect Yes; for example, YesNoCancel
    // gets Yes. Callers that need another default use question() directly.
    const Answer defaultAnswer = buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    return question(text, title, buttons, icon, defaultAnswer);
}

Prompter::Answer WidgetPrompter::question(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                          Answer defaultAnswer)
{
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    standardButtons(buttons), QApplication::activeWindow());
    box.setDefaultButton(standardButton(defaultAnswer));
    return answerOf(box.exec());
}

Prompter::Answer WidgetPrompter::messageWithDetails(const QString &text, const QString &details, const QString &title,
                                                    Icon icon)
{
    QMessageBox box(boxIcon(icon), title.isEmpty() ? QApplication::applicationDisplayName() : title, text,
                    QMessageBox::Ok, QApplication::activeWindow());
    // The details sit behind the box's Show Details button rather than in the main text.
    box.setDetailedText(details);
    box.setDefaultButton(QMessageBox::Ok);
    return answerOf(box.exec());
}

QString WidgetPrompter::openFile(const FileDialog &dialog) { return runFileDialog(dialog, QFileDialog::AcceptOpen); }

QString WidgetPrompter::saveFile(const FileDialog &dialog) { return runFileDialog(dialog, QFileDialog::AcceptSave); }

bool WidgetPrompter::chooseFont(FontChoice &choice)
{
    // The dialog starts from the caller's choice and hands back its own only on acceptance.
    FormFontDialog dialog(QApplication::activeWindow());
    dialog.setChoice(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = dialog.choice();
    return true;
}

} // namespace tess

namespace tess {

bool WidgetPrompter::inputText(const TextInput &input, QString &text)
{
    QInputDialog dialog(QApplication::activeWindow());
    // Gives the dialog a fixed object name by which it can be found among the application's
    // widgets.
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(input.title.isEmpty() ? QApplication::applicationDisplayName() : input.title);
    dialog.setLabelText(input.prompt);
    dialog.setTextValue(input.text);
    // A password request hides the typed characters.
    dialog.setTextEchoMode(input.password ? QLineEdit::Password : QLineEdit::Normal);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = dialog.textValue();
    return true;
}

QString WidgetPrompter::chooseFolder(const FolderDialog &d)
{
    // Qt's static dialog returns an empty string when the user cancels.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), d.title, d.directory,
                                             QFileDialog::ShowDirsOnly);
}

bool WidgetPrompter::choosePrint(PrintChoice &choice)
{
    QPrinter printer(QPrinter::HighResolution);
    if (!choice.printerName.isEmpty())
        printer.setPrinterName(choice.printerName);
    // A copy count below 1, such as 0 from an unset choice, is raised to 1 before the dialog
    // shows.
    printer.setCopyCount(qMax(1, choice.copies));
    printer.setFromTo(choice.fromPage, choice.toPage);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(choice.title);
    dialog.setMinMax(choice.minPage, choice.maxPage);
    // A page range is only offered when there are at least two pages; with min 1 and max 1 it is
    // disabled.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, choice.maxPage > choice.minPage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The printer's range is used only when the user picked a page range with a start above 0, and
    // it is clamped to the document's bounds. With min 1 and max 10, typing 5–20 gives 5 to 10,
    // and a "to" of 0 means up to the last page, so 3–0 gives 3 to 10.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        choice.fromPage = qMax(choice.minPage, printer.fromPage());
        choice.toPage = qMin(choice.maxPage, printer.toPage() > 0 ? printer.toPage() : choice.maxPage);
    } else {
        // Any other print range, or a range starting at 0, prints every page from minPage to
        // maxPage.
        choice.fromPage = choice.minPage;
        choice.toPage = choice.maxPage;
    }
    choice.copies = printer.copyCount();
    choice.printerName = printer.printerName();
    // Set only when printing to PDF, and cleared otherwise so an earlier file name does not carry
    // over.
    choice.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    return true;
}

} // namespace tess
