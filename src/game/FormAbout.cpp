#include "FormAbout.h"

#include "HelpTexts.h"
#include "TimeText.h"

namespace mirelo::game::FormAbout {

platform::AboutContent Form_Load(platform::Process &process) {
    const std::u16string title = process.Title();
    const platform::Version version = process.ProgramVersion();
    return {title + std::u16string(kAboutCaptionSuffix), title,
            std::u16string(kAboutVersionPrefix) + DecimalText(version.major) + u"." + DecimalText(version.minor) +
                u"." + DecimalText(version.revision)};
}

void Show(platform::Process &process, platform::Dialogs &dialogs) { dialogs.AboutBox(Form_Load(process)); }

} // namespace mirelo::game::FormAbout
