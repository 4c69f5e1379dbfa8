#include "FormAbout.h"

#include "HelpTexts.h"
#include "TimeText.h"

namespace mirelo {

FormAbout::FormAbout(platform::Process &process) : process_(process) {}

void FormAbout::Form_Load() {
    const std::u16string title = process_.Title();
    const platform::Version version = process_.ProgramVersion();
    content_.caption = title + std::u16string(kAboutCaptionSuffix);
    content_.version = std::u16string(kAboutVersionPrefix) + DecimalText(version.major) + u"." +
                       DecimalText(version.minor) + u"." + DecimalText(version.revision);
    content_.title = title;
}

void FormAbout::Show(platform::AboutWindow &window) {
    Form_Load();
    window.ShowModal(content_);
}

} // namespace mirelo
