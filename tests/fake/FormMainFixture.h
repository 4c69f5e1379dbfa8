#pragma once
// A main window on the fake platform with a folder of its own: what the tests of the
// main window share.
#include "FakePlatform.h"
#include "TempDir.h"
#include "game/FormMain.h"
#include "game/MenuTree.h"
#include "store/clsScoreLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace mirelo::fake {

class FormMainFixture : public ::testing::Test {
protected:
    // Right-clicks and chooses the command in the popup menu.
    void Choose(game::MenuId id, std::int16_t index = 0) {
        fake.menu.choices.push_back(platform::MenuCommand{id, index});
        form.OnMouseDown(platform::RightButton, 0, 10, 10);
    }

    // The table as the best-time file in the folder holds it now.
    store::clsScoreLoader InTheFile() const {
        store::clsScoreLoader file;
        file.SetFileName(directory / "Mirelo.dat");
        file.LoadFile();
        return file;
    }

    test::TempDir folder;
    const std::filesystem::path directory = folder.Path();
    FakePlatform fake;
    game::FormMain form{fake.platform};
};

} // namespace mirelo::fake
