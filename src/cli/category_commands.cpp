#include "cli/category_commands.h"

#include "base/fixed_text.h"
#include "cli/task_commands.h"
#include "cli/terminal_runtime.h"
#include "organizer/category_form.h"
#include "store/store_error.h"
#include "store/table_handle.h"
#include "store/tables/category_record.h"
#include "store/tables/table_catalog.h"

namespace cm {

namespace {

using cli::fail;

constexpr std::string_view kUsage =
    "usage: category list | category add NAME | category rename OLD NEW | category delete NAME";

std::string checkName(const std::string& name) {
    if (std::string error = cli::refuseControlCharacters(name, "the category name"); !error.empty()) return error;
    if (FixedText::characterCount(name) > static_cast<std::size_t>(CategoryForm::kWidth))
        return "the category name is longer than " + std::to_string(CategoryForm::kWidth) + " characters";
    if (FixedText::trimTrailingBlanks(name).find_first_not_of(' ') == std::string_view::npos)
        return "the category name is blank";
    return {};
}

int listCategories(Table<CategoryRecord>& categories) {
    std::string out;
    if (categories.set(keyPlace(CategoryKey::Category)) == StoreCode::kOk)
        while (categories.next() == StoreCode::kOk) out += categories.record().category + '\n';
    if (categories.lastError().code != StoreCode::kNoRecord)
        return fail("the categories cannot be read: " + categories.lastError().text);
    std::fputs(out.c_str(), stdout);
    return 0;
}

// Runs the form as the window would, with the name typed; 0 when it was saved.
int runForm(FormMode mode, std::int64_t recordNumber, const std::string& name, Runtime& runtime) {
    CategoryForm form(mode, recordNumber, runtime);
    if (!form.open()) return TerminalRuntime::kFailureStatus;
    if (mode != FormMode::Delete) form.setName(name);
    if (form.ok() != SaveOutcome::Saved) return TerminalRuntime::kFailureStatus;
    if (mode != FormMode::Delete) std::printf("%s\n", form.record().category.c_str());
    return 0;
}

}  // namespace

void printCategoryUsage(std::FILE* out) {
    std::fprintf(out,
                 "  category list           the task categories, one a line, in name order\n"
                 "  category add NAME       add a category (at most 20 characters) and print it\n"
                 "  category rename OLD NEW rename a category no task uses yet, and print the new name\n"
                 "  category delete NAME    delete a category no task uses\n");
}

int runCategoryCommand(const std::vector<std::string>& args, const std::filesystem::path& dataFolder) {
    const bool list = args.size() == 1 && args[0] == "list";
    const bool add = args.size() == 2 && args[0] == "add";
    const bool rename = args.size() == 3 && args[0] == "rename";
    const bool remove = args.size() == 2 && args[0] == "delete";
    if (!list && !add && !rename && !remove) return fail(std::string(kUsage));
    for (std::size_t i = 1; i < args.size(); ++i)
        if (std::string error = checkName(args[i]); !error.empty()) return fail(error);

    if (!cli::prepareStore(dataFolder)) return TerminalRuntime::kFailureStatus;
    FormTerminalRuntime runtime({{FormTerminalRuntime::kConfirmDeleteTitle, Button::Ok}});
    Table<CategoryRecord> categories(categoriesLayout(), std::string(findTable("Categories")->declaredName));
    if (!cli::openTable(categories, runtime)) return TerminalRuntime::kFailureStatus;
    int status = 0;
    if (list) {
        status = listCategories(categories);
    } else if (add) {
        status = runForm(FormMode::Insert, 0, args[1], runtime);
    } else {
        categories.record().category = FixedText::stored(args[1], CategoryForm::kWidth);
        if (categories.get(keyPlace(CategoryKey::Category)) != StoreCode::kOk)
            status = categories.lastError().code == StoreCode::kNotFound
                         ? fail("no category \"" + args[1] + "\"")
                         : fail("the category cannot be read: " + categories.lastError().text);
        else
            status = runForm(rename ? FormMode::Change : FormMode::Delete, categories.recordNumber(),
                             rename ? args[2] : std::string(), runtime);
    }
    categories.close();
    return status;
}

}  // namespace cm
