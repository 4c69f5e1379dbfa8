/*
 * Builds the About dialog's three texts from the running process's title and version, and hands
 * them to the dialogs' AboutBox. The version parts are widened to 64-bit integers for TrFormat.
 */
#include "FormAbout.h"

#include "HelpTexts.h"
#include "platform/Translation.h"

namespace mirelo::game::FormAbout {

platform::AboutContent Form_Load(platform::Process &process) {
    const std::u16string title = process.Title();
    const platform::Version version = process.ProgramVersion();
    return {platform::TrFormat(kAboutCaption, {{u"title", title}}), title,
            platform::TrFormat(kAboutVersion, {{u"major", std::int64_t{version.major}},
                                               {u"minor", std::int64_t{version.minor}},
                                               {u"revision", std::int64_t{version.revision}}})};
}

void Show(platform::Process &process, platform::Dialogs &dialogs) { dialogs.AboutBox(Form_Load(process)); }

} // namespace mirelo::game::FormAbout
