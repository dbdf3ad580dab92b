#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_image.h"
#include "store/record_rules.h"

namespace cm {

class Runtime;
class WarningReporter;

enum class FormMode { Insert, Change, Delete };

enum class OpenOutcome {
    Ready,
    Closed,  // numbering failed or was given up: the form does not open
};

enum class SaveOutcome {
    Saved,                // written (or nothing to write): close the form
    StayInForm,           // back to the form; for a change after another station's save it shows their version
    ClosedWithoutSaving,  // the user chose to close after a failure; nothing was written
    Cancelled,            // nothing done: the delete was not confirmed, or the form was cancelled
};

// The record a change or delete form works on, by its number; warning 35 when it cannot be read.
bool readFormRecord(TableHandle& table, std::int64_t recordNumber, WarningReporter& reporter);

// How a form answers a field's bad input: the text in an "Invalid Entry" box over the form.
inline constexpr std::string_view kInvalidEntryTitle = "Invalid Entry";
void showInvalidEntry(Runtime& runtime, std::string_view text);

// How every form adds, changes and deletes its record, with the questions and warnings that go
// with it. The controller fills the buffer, calls open() when the form opens and save() on OK
// (after writing its change stamps); the window only binds the outcome.
class FormSave {
public:
    struct Options {
        // Insert: the key whose number is assigned and reserved when the form opens
        // (IdentifierAssigner's keys). Empty: the record is added on OK.
        std::string_view numberingKey;
        OtherStationNotice notice = OtherStationNotice::UpdateError;
        // Insert with a numbering key: writes the change stamps into the buffer once the
        // number is in, so the reserved record is added with them.
        std::function<void()> stamp = {};
        // Delete: asks "Confirm Delete" first (the to-do list deletes without asking).
        bool confirmDelete = true;
    };

    // For a change or delete the buffer holds the record as read; for an insert its initial
    // values (a script step's SCR:ID included).
    FormSave(RecordRef record, FormMode mode, WarningReporter& reporter, Options options);

    // Insert: numbers and adds the record. Change: remembers it to compare on OK and watches it,
    // so a save over another station's change is detected.
    OpenOutcome open();
    SaveOutcome save();
    // The form's Cancel: an insert removes the record it reserved, with anything attached to it.
    SaveOutcome cancel();

    // An open handle the delete and change operations use for that child table.
    void provide(RecordRef child) { m_provided.push_back(child); }

    FormMode mode() const { return m_mode; }
    bool written() const { return m_written; }
    bool reserved() const { return m_reserved; }
    const RecordImage& original() const { return m_original; }

private:
    SaveOutcome insert();
    SaveOutcome change();
    SaveOutcome remove();
    void provideTo(RecordRules& rules) const;

    RecordRef m_record;
    FormMode m_mode;
    WarningReporter& m_reporter;
    Options m_options;
    std::vector<RecordRef> m_provided;
    RecordImage m_original;
    std::string m_reservedPosition;
    bool m_reserved = false;
    bool m_written = false;
};

}  // namespace cm
