// The modal and non-modal forms in which commands open their dialogs, reached through the dispatcher.
#include "commands/commands_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <stdexcept>

namespace {

// Registers a command that opens an empty QDialog, sends it through handle_action, and checks the
// lines in log_, the window's _active_dialogs list and the lifetime of the dialog objects. A modal
// run does not return until its dialog ends, so finish_next_modal has to be called before the
// command is sent. Non-modal dialogs outlive their command, and ending one only schedules its
// deletion. Tests therefore hold a QPointer and call release_deferred before they expect it to be
// null.
class DialogFormsTest : public CommandWindowFixture<> {
protected:
    // Makes `command` (a handler name of the table) open a plain dialog in the given form.
    void register_dialog_command(const std::string& command, bool modal)
    {
        const VellaroApplication::DialogTexts texts{"✅ Opened test dialog", "❌ Test dialog error: "};
        // The handler runs after this function has returned, so `modal` and `texts` are captured
        // by value; a reference would dangle.
        window_->register_command(command, [this, modal, texts](const Json&) {
            // The flag is read at each opening, not at registration. The throw comes before a
            // QDialog exists, as it would from a real dialog's constructor.
            const auto make = [this] {
                if (constructor_error_) {
                    throw std::runtime_error("the dialog could not be built");
                }
                return std::make_unique<QDialog>();
            };
            return modal ? window_->run_modal_dialog(make, texts) : window_->open_non_modal_dialog(make, texts);
        });
    }

    // Ends the next modal dialog as the user would, once its event loop runs.
    static void finish_next_modal(bool accept)
    {
        // A zero timer fires only once an event loop runs, here the dialog's own loop. Started
        // after the command, it would come too late, because the command would still be waiting.
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            accept ? dialog->accept() : dialog->reject();
        });
    }

    std::vector<QDialog*> listed() const
    {
        std::vector<QDialog*> dialogs;
        for (const auto& dialog : window_->_active_dialogs) {
            dialogs.push_back(dialog.data());
        }
        return dialogs;
    }

    // deleteLater only posts an event, and processEvents may leave that event pending. Sending the
    // DeferredDelete events directly, with a null receiver for all objects, makes the deletion
    // happen at a known point.
    static void release_deferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    bool constructor_error_ = false;
};

TEST_F(DialogFormsTest, ModalDialogReportsOnlyAnAcceptedEnd)
{
    register_dialog_command("create_line", true);
    finish_next_modal(true);
    window_->handle_action("create_line");
    EXPECT_EQ(log_, (std::vector<std::string>{"✅ Opened test dialog", "✅ create_line completed"}));

    // These texts set no `cancelled` line, so a rejected dialog adds nothing of its own to the
    // log, while the dispatcher still counts the command as completed.
    log_.clear();
    finish_next_modal(false);
    window_->handle_action("create_line");
    // A cancel is the user's choice, not a failure.
    EXPECT_EQ(log_, (std::vector<std::string>{"✅ create_line completed"}));
    EXPECT_TRUE(window_->_active_dialogs.empty());
}

TEST_F(DialogFormsTest, NonModalDialogsLeaveTheListOnceHoweverTheyEnd)
{
    register_dialog_command("create_loft_surface", false);
    const auto open_two = [&] {
        window_->handle_action("create_loft_surface");
        window_->handle_action("create_loft_surface");
        std::vector<QDialog*> dialogs = listed();
        EXPECT_EQ(dialogs.size(), 2u);
        return dialogs;
    };
    const struct {
        const char* way;
        void (*end)(QDialog*);
    } endings[] = {
        {"accept", [](QDialog* dialog) { dialog->accept(); }},
        {"reject", [](QDialog* dialog) { dialog->reject(); }},
        {"frame close", [](QDialog* dialog) { dialog->close(); }},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.way);
        const std::vector<QDialog*> dialogs = open_two();
        ASSERT_EQ(dialogs.size(), 2u);
        EXPECT_TRUE(dialogs[0]->isVisible());
        EXPECT_FALSE(dialogs[0]->isModal());
        // The raw pointer stays usable until release_deferred runs; the QPointer is what shows
        // afterwards that the object is gone.
        const QPointer<QDialog> first = dialogs[0];
        ending.end(dialogs[0]);
        // A second end of the same dialog finds it gone from the list and changes nothing.
        window_->_cleanup_dialog(dialogs[0]);
        EXPECT_EQ(listed(), std::vector<QDialog*>{dialogs[1]});
        EXPECT_TRUE(dialogs[1]->isVisible());
        release_deferred();
        EXPECT_TRUE(first.isNull());
        // The second dialog must end here too, or the next round of open_two would find three
        // entries instead of two.
        dialogs[1]->reject();
        release_deferred();
        EXPECT_TRUE(listed().empty());
    }
    // Three endings with two dialogs each make six openings; the extra _cleanup_dialog calls must
    // add no line.
    EXPECT_EQ(lines_starting("✅ Opened test dialog").size(), 6u);
    EXPECT_EQ(lines_starting("✅ create_loft_surface completed").size(), 6u);
}

TEST_F(DialogFormsTest, ClosingTheWindowClosesAndReleasesEveryListedDialog)
{
    register_dialog_command("create_loft_surface", false);
    window_->handle_action("create_loft_surface");
    window_->handle_action("create_loft_surface");
    // The pointers are taken before the close, since the list is empty afterwards and at() would
    // throw.
    const QPointer<QDialog> first = listed().at(0);
    const QPointer<QDialog> second = listed().at(1);
    // A dialog hidden by hand is released as well.
    second->hide();

    window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::discard; };
    window_->close();
    EXPECT_TRUE(window_->_active_dialogs.empty());
    release_deferred();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
}

TEST_F(DialogFormsTest, DestroyingTheWindowReleasesItsDialogs)
{
    register_dialog_command("create_loft_surface", false);
    window_->handle_action("create_loft_surface");
    const QPointer<QDialog> dialog = listed().at(0);
    // No release_deferred follows: the dialog has to be gone by the time the window's destructor
    // returns, not at some later event.
    window_.reset();
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DialogFormsTest, ClosingTheWindowCancelledKeepsTheDialogsOpen)
{
    register_dialog_command("create_loft_surface", false);
    window_->handle_action("create_loft_surface");
    // The modified mark makes the close ask, and the cancel answer then has to stop it before any
    // dialog is touched.
    window_->mark_model_modified();
    window_->unsaved_changes_prompt = [] { return UnsavedChangesChoice::cancel; };
    window_->close();
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_TRUE(listed()[0]->isVisible());
}

TEST_F(DialogFormsTest, AFailingConstructorIsReportedAndListsNothing)
{
    constructor_error_ = true;
    // The modal round needs no finish_next_modal, because the constructor throws before any event
    // loop starts.
    for (const bool modal : {false, true}) {
        log_.clear();
        register_dialog_command("create_ruled_surface", modal);
        window_->handle_action("create_ruled_surface");
        EXPECT_EQ(log_, (std::vector<std::string>{"❌ Test dialog error: the dialog could not be built",
                                                  "❌ create_ruled_surface failed"}));
        EXPECT_TRUE(window_->_active_dialogs.empty());
    }
}

TEST_F(DialogFormsTest, OpeningAndFailureExtrasComeInTheirPlace)
{
    std::vector<std::string> extra;
    VellaroApplication::DialogTexts texts{"✅ Pipe surface dialog opened (non-modal for viewport picking)",
                                          "❌ Pipe surface error: ", "🟨 Opening pipe surface creation dialog..."};
    // The hook gets the bare exception text, "no profile", without the "❌ Pipe surface error: "
    // prefix that the log line carries.
    texts.after_failure = [&](const std::string& error) { extra.push_back(error); };
    EXPECT_FALSE(window_->open_non_modal_dialog(
        []() -> std::unique_ptr<QDialog> { throw std::runtime_error("no profile"); }, texts));
    EXPECT_EQ(log_, (std::vector<std::string>{"🟨 Opening pipe surface creation dialog...",
                                              "❌ Pipe surface error: no profile"}));
    EXPECT_EQ(extra, std::vector<std::string>{"no profile"});

    log_.clear();
    texts.cancelled = "🔄 Reconstruction cancelled";
    finish_next_modal(false);
    // With `cancelled` set, that text takes the place of the opened line, and the call still
    // returns true because a cancel is no failure.
    EXPECT_TRUE(window_->run_modal_dialog([] { return std::make_unique<QDialog>(); }, texts));
    EXPECT_EQ(log_, (std::vector<std::string>{"🟨 Opening pipe surface creation dialog...",
                                              "🔄 Reconstruction cancelled"}));
}

} // namespace
