/*
 * Runs the desktop device, analytics and share helpers against temporary directories, captured log
 * lines and a recording toast handler. The device id comes from a machine-id file when there is
 * one and is otherwise read back from the data directory, so those tests compare ids across
 * repeated calls and separate helper objects. The share test changes two process-wide settings,
 * the writable path and the toast handler, and has to undo both before its locals go away.
 */
#include "app/FrontEnd.h"
#include "engine/files/FileUtils.h"
#include "platform/desktop/device/DesktopDeviceHelper.h"
#include "platform/desktop/device/DesktopShare.h"
#include "platform/desktop/device/LoggingAnalytics.h"
#include "engine/base/Log.h"
#include "kelp/BuildSettings.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kelp::DesktopDeviceHelper;

TEST(DesktopDevice, TheMachineIdIsNeverReportedAsItIs) {
    testsupport::TempDir dir;
    const std::string machineId = "0123456789abcdef0123456789abcdef";
    // The first argument is the path of the file holding the id, the second the data directory.
    // The id is written with a trailing newline, as a text file would have it.
    DesktopDeviceHelper helper(dir.write("machine-id", machineId + "\n"), dir.path());
    const std::string id = helper.getDeviceID().value();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, machineId);
    EXPECT_EQ(id, helper.getDeviceID().value());  // stable
    EXPECT_NE(id, kelp::appSpecificDeviceId(machineId, "another.package"));
}

TEST(DesktopDevice, WithoutAMachineIdARandomIdIsKeptInTheDataDirectory) {
    testsupport::TempDir dir;
    // The helper is a temporary, so the next one can agree with it only through what was left in
    // the directory. The fresh directory further down must give another id, which rules out a
    // constant.
    const std::string first = DesktopDeviceHelper(dir.path() + "absent", dir.path()).getDeviceID().value();
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(DesktopDeviceHelper(dir.path() + "absent", dir.path()).getDeviceID().value(), first);
    testsupport::TempDir other;
    EXPECT_NE(DesktopDeviceHelper(other.path() + "absent", other.path()).getDeviceID().value(), first);
}

TEST(DesktopDevice, BuildIdentityAndHostName) {
    DesktopDeviceHelper helper;
    EXPECT_EQ(helper.getPackageName().value(), kelp::build::kPackageName);
    EXPECT_EQ(helper.getVersion().value(), kelp::build::kVersionName);
    EXPECT_EQ(helper.getVersionCode().value(), std::to_string(kelp::build::kVersionCode));
    EXPECT_FALSE(helper.getDeviceName().value().empty());
}

TEST(DesktopAnalytics, LogsEveryReportButNeverTheKey) {
    engine::ScopedLogCapture capture;
    kelp::LoggingAnalytics sdk;
    sdk.start(kelp::build::kAnalyticsKey, "");
    sdk.update(0.025f);
    sdk.update(0.025f);
    sdk.signIn("1234");
    sdk.event("mailIn");
    sdk.onBackground();
    sdk.onForeground();
    sdk.end();
    EXPECT_EQ(sdk.frames(), 2);
    EXPECT_EQ(capture.count("analytics: start"), 1);
    EXPECT_EQ(capture.count("analytics: sign in 1234"), 1);
    EXPECT_EQ(capture.count("analytics: event mailIn"), 1);
    EXPECT_EQ(capture.count("analytics: background"), 1);
    EXPECT_EQ(capture.count("analytics: foreground"), 1);
    EXPECT_EQ(capture.count("analytics: end"), 1);
    EXPECT_EQ(capture.count(kelp::build::kAnalyticsKey), 0);
}

}  // namespace

namespace {

TEST(DesktopShare, ThePictureIsKeptInTheDataDirectoryAndThePlayerToldWhere) {
    testsupport::TempDir data, elsewhere;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::vector<std::string> toasts;
    // Saves the writable path when it is constructed, so it has to come before the path is
    // changed. Its destructor also runs when the ASSERT below leaves the test early. Being
    // declared after toasts, it is destroyed first, and the handler that refers to toasts is gone
    // before the vector is.
    struct Restore {
        std::string writable = engine::FileUtils::getInstance()->getWritablePath();
        ~Restore() {
            kelp::setToastHandler({});
            engine::FileUtils::getInstance()->setWritablePath(writable);
        }
    } restore;
    files->setWritablePath(data.path());
    kelp::setToastHandler([&](const std::string& text) { toasts.push_back(text); });

    kelp::DesktopShare share;
    share.openShare(elsewhere.write("1714536000.png", "picture"), {1, 2, 0});
    EXPECT_EQ(share.lastPicture(), data.path() + "1714536000.png");
    EXPECT_TRUE(std::filesystem::exists(share.lastPicture())) << "copied into the data directory";
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].find(share.lastPicture()), std::string::npos) << toasts[0];

    const std::string inPlace = data.write("1714536001.png", "picture");
    share.openShare(inPlace, {1, 2, 0});
    EXPECT_EQ(share.lastPicture(), inPlace);
    // A failed share clears lastPicture instead of leaving the previous path. The toast count of 2
    // is one for the copied picture and one for the picture shared in place.
    share.openShare(data.path() + "missing.png", {1});
    EXPECT_EQ(share.lastPicture(), "");
    EXPECT_EQ(toasts.size(), 2u) << "a missing picture is only logged";
}

}  // namespace
