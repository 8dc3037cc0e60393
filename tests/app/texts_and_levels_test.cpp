/*
 * Checks the two tables that the client reads from plist files: the display texts behind
 * StringData and the level rows behind ConfigReader. Each test starts with both shared objects
 * dropped, puts a small table into the fixture's directory or switches the search path to the
 * authored assets, and only then asks for the object, so that the load sees the intended files.
 * Small handwritten tables pin down the reading rules, such as repeated levels and missing keys.
 * The authored tables are then checked for completeness, against a fixed key list and against the
 * literal lookups found by scanning the source folders.
 */
#include "app/ConfigReader.h"
#include "app/StringData.h"
#include "engine/files/FileUtils.h"
#include "kelp/BuildSettings.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// The shared objects outlive a single test, so the fixture drops them on both sides of each one; a
// table loaded by one test would otherwise answer the lookups of the next.
class TextsTest : public app_test::FreshStoreTest {
protected:
    void SetUp() override {
        FreshStoreTest::SetUp();
        StringData::purge();
        Singleton<ConfigReader>::destroy();
    }
    // Undoes the layers in reverse: the shared objects go first, while the base fixture is still
    // in place, and the base is torn down last.
    void TearDown() override {
        StringData::purge();
        Singleton<ConfigReader>::destroy();
        FreshStoreTest::TearDown();
    }
    // Replaces the whole search path with the authored assets folder, so tables written into the
    // fixture's directory are no longer found. Tests call it before they first touch StringData or
    // ConfigReader.
    void useAuthoredAssets() {
        engine::FileUtils::getInstance()->setSearchPaths({kelp::build::kAuthoredAssetsDir});
    }
};

TEST_F(TextsTest, LineBreakPairsBecomeNewlinesAndMissingKeysAreEmpty) {
    // In this literal \\n stands for a backslash followed by the letter n, so the file holds those
    // two characters and no real line break. The expected text below has true newlines in both
    // places, including the one that ends the text.
    dir.write("res/strings.plist", app_test::plist("<dict><key>two</key><string>上一行\\n下一行\\n</string>"
                                                   "<key>n</key><integer>5</integer></dict>"));
    StringData* texts = StringData::shared();
    EXPECT_EQ(texts->stringFromKey("two"), "上一行\n下一行\n");
    EXPECT_EQ(texts->stringFromKey("n"), "5");  // every value is read as text
    EXPECT_EQ(texts->stringFromKey("absent"), "");
    // The same miss again: the first failed lookup must not leave anything behind that changes the
    // second answer.
    EXPECT_EQ(texts->stringFromKey("absent"), "");
    // The input is the six characters a, \, \, n, b, \. The first backslash is not followed by n
    // and stays, the second pairs with n and becomes a newline, and the last has nothing after it
    // and stays, which leaves five characters.
    EXPECT_EQ(expandLineBreaks("a\\\\nb\\"), "a\\\nb\\");
}

TEST_F(TextsTest, AMissingTableGivesEmptyTexts) {
    // No strings.plist is written in this test, so the load has nothing to read and must end as an
    // empty table instead of failing.
    EXPECT_EQ(StringData::shared()->size(), 0u);
    EXPECT_EQ(StringData::shared()->stringFromKey("appname"), "");
}

TEST_F(TextsTest, TheFirstRowOfALevelWins) {
    // Four entries that give two levels: the plain string is passed over, and the second row for
    // level 1 must not replace the first, so the needed experience stays 100 and does not become
    // 999.
    dir.write("res/user_levelup.plist", app_test::plist(
        "<array>"
        "<dict><key>level</key><integer>1</integer><key>needExp</key><integer>100</integer>"
        "<key>gainGold</key><integer>10</integer><key>gainDiamond</key><integer>1</integer></dict>"
        "<string>not a row</string>"
        "<dict><key>level</key><integer>1</integer><key>needExp</key><integer>999</integer></dict>"
        "<dict><key>level</key><integer>2</integer><key>needExp</key><integer>300</integer></dict>"
        "</array>"));
    ConfigReader* reader = ConfigReader::getInstance();
    EXPECT_TRUE(reader->LoadAllConfig());
    // The size is checked before the lookups because operator[] on a map adds an entry for a key
    // it lacks, as the lookup of level 101 below does.
    EXPECT_EQ(reader->m_userLevelMap.size(), 2u);
    EXPECT_EQ(reader->m_userLevelMap[1].GetNeedExp(), 100);
    EXPECT_EQ(reader->m_userLevelMap[1].GetGainGold(), 10);
    EXPECT_EQ(reader->m_userLevelMap[1].GetGainDiamond(), 1);
    // The row for level 2 has no gainGold key, and a missing number reads as 0.
    EXPECT_EQ(reader->m_userLevelMap[2].GetGainGold(), 0);
    EXPECT_EQ(reader->m_userLevelMap[101].GetNeedExp(), 0);  // past the top level
}

TEST_F(TextsTest, TheAuthoredLevelTableRunsFromOneToAHundred) {
    useAuthoredAssets();
    ConfigReader* reader = ConfigReader::getInstance();
    reader->LoadAllConfig();
    // Stops here on a wrong count. Together with the loop this proves that the levels are exactly
    // 1 to 100: if one were absent, operator[] would supply an empty row, whose gain of 0 fails
    // the checks below.
    ASSERT_EQ(reader->m_userLevelMap.size(), 100u);
    for (int level = 1; level <= 100; ++level) {
        const UserLevelRow& row = reader->m_userLevelMap[level];
        EXPECT_GT(row.GetGainGold(), 0) << level;
        EXPECT_GT(row.GetGainDiamond(), 0) << level;
        // Level 1 has no level before it. From level 2 on the needed experience must grow
        // strictly, so two neighbouring levels with equal needs fail too.
        if (level > 1) {
            EXPECT_GT(row.GetNeedExp(), reader->m_userLevelMap[level - 1].GetNeedExp()) << level;
        }
    }
}

// Keys the screens look up, beyond those named in the code below: the fixed list of the client.
const char* const kClientKeys[] = {
    "account_label_text", "account_placeholder", "active_content", "active_notice", "active_push_stitle",
    "active_push_title", "appname", "award_fee", "award_gold", "back_to_hall", "back_to_logon",
    "bad_network_notice", "bank_get_success", "bank_pass_change_fail", "bank_pass_change_suc",
    "bank_save_success", "bank_trans_notice", "bankrupt_tip_content_1", "big_fish_notice", "bill_not_enough",
    "bomb_1_notice", "bomb_2_notice", "buy_suc_notice", "buyu_cannon_title", "cannon_add_percent",
    "cannon_max_multi", "change_bill_failed", "change_bill_success", "change_name_success",
    "change_pass_notice", "change_pwd_success", "change_unit", "chat_message_input", "connect_room_failed",
    "daily_rec_tip", "daily_receive_failed", "dayReceive_error", "diamond_suc_tip", "enter_price",
    "entry_room_notice", "error_bank_pass", "exchange_notice", "exchange_success", "fish_room_not_open",
    "gain_txt", "gameId_format", "get_score", "give_away_notice", "give_check_notice", "give_count_notice",
    "give_error_4", "giveaway_notenough", "gold_txt", "got_award_gold", "have_grap_repacket",
    "id_not_compare", "input_format_invalidate", "input_table_id", "kflb_title", "level_bag_notice",
    "level_bag_title", "level_up_notice", "lpk_number_input", "mailbox_empty", "match_award_rank",
    "match_fee", "match_first_award", "match_gold", "match_time_interval", "mine_give_count_notice",
    "modify_face_error", "modify_nickname_multi", "modify_success", "money_not_enough", "mothAllSignIntxt",
    "network_time_out", "new_bag_title", "new_guide_none_finish", "new_name_input", "new_nick_name",
    "new_password_input", "new_player_bag", "nick_format", "no_exchange_code_enter",
    "no_search_table_result", "none_grap_redpacket", "not_bought_weapon", "not_enough_gold_to_play",
    "not_vip_prompt", "notice_set_bank_pass", "other_id_notice", "our_qq_qun", "our_weinxin",
    "password_account_not_empty", "password_label_text", "password_placeholder", "pk_again_message",
    "pk_gold", "pk_gold_wan", "pk_req_failed", "poor_network", "poor_network_and_retry",
    "purchase_bomb_suc", "purchase_condition", "purchase_num", "purchase_price", "qq_not_installed",
    "qqplaceholder", "rank_format_wan", "rank_format_yi", "receive_award_failed", "receive_award_suc",
    "receive_gold_success", "recharge_suc_tip", "red_pack_add_error", "red_packet_info_gold",
    "red_packet_info_hf", "red_packet_info_time", "red_packet_text_content", "refresh_room_list_failed",
    "register_err_account_len", "room_close_not_enter", "room_not_close", "room_not_opened",
    "share_suc_gold", "share_success", "share_times", "skill_error_4", "skill_notice_0", "skill_notice_1",
    "skill_notice_2", "skill_notice_3", "skill_notice_4", "skill_notice_5", "table_bad_network_tip",
    "task_error_1", "task_error_2", "task_error_3", "task_notice_txt", "telephone_bill_txt",
    "telephonehodler", "the_min_trans_gold", "time_txt", "TIP1", "TIP2", "tip_count", "tip_eva_str",
    "tip_title", "TIPS", "to_from_gold_txt", "treasure_map_complete", "treasure_map_txt",
    "validate_bank_notice", "vip_change_face_notice", "vip_face_notice", "vip_receiveded_prompt",
    "vip_tip1", "vip_tip2", "vip_tq_title", "visitor_name", "weapon_buy_suc", "weapon_unlock_content",
    "weapon_unlock_error", "your_money_not_enough",
    // Skill items, failures, mails and room closing.
    "ald_skill_title", "bolb_0_title", "bolb_1_title", "bolb_2_title", "crazy_skill_title",
    "frozen_skill_title", "laser_skill_title", "lock_skill_title", "skill_error_1", "skill_error_2",
    "skill_error_3", "skill_error_5", "diamond_buy_error", "bankrupt_tip_content_2", "bankrupt_tip_content_3",
    "bankrupt_tip_content_4", "bankrupt_tip_content_5", "bankrupt_tip_content_6", "bankrupt_tip_content_7",
    "mail_reward_suc", "mail_reward_fail", "mail_content_type_5", "mail_content_type_6",
    "mail_content_type_7", "network_time_out_hall", "room_close_for_waitting", "notice_bank_info",
    "finger_notice_0", "finger_notice_5", "give_error_1", "give_error_9", "retry_failed_1", "task_title1",
    "rank_txt_1", "rank_txt_20",
};

TEST_F(TextsTest, TheAuthoredTableHasEveryClientKey) {
    useAuthoredAssets();
    StringData* texts = StringData::shared();
    // An expectation and not an assertion, so one run lists all the missing keys.
    for (const char* key : kClientKeys)
        EXPECT_FALSE(texts->stringFromKey(key).empty()) << key;
    // Every loading tip the tip count promises exists.
    const int tips = std::stoi(texts->stringFromKey("tip_count"));
    // With a count of 0 the loop below would pass without checking anything. Tips are numbered
    // from zero, so a count of 3 asks for tip_0, tip_1 and tip_2.
    EXPECT_GT(tips, 0);
    for (int i = 0; i < tips; ++i)
        EXPECT_FALSE(texts->stringFromKey("tip_" + std::to_string(i)).empty()) << i;
}

// Every literal key looked up anywhere in the client's sources is in the authored table (keys
// built with a format at run time are covered above).
TEST_F(TextsTest, EveryKeyLookedUpInTheSourcesExists) {
    useAuthoredAssets();
    StringData* texts = StringData::shared();
    // Captures the key of a call whose whole argument is one literal. A key containing a percent
    // sign is left out, and so is one joined to something else, because the closing parenthesis
    // must follow the literal. \s also matches line breaks, so a call split over two lines is
    // found.
    const std::regex lookup(R"re(stringFromKey\(\s*"([^"%]+)"\s*\))re");
    namespace fs = std::filesystem;
    // Entries combine key and file name, so a key used several times in one file is reported once,
    // and the failures come out sorted.
    std::set<std::string> missing;
    int files = 0;
    const fs::path root(kelp::build::kSourceDir);
    for (const char* folder : {"app", "audio", "net", "plaza", "room", "game", "view", "platform"}) {
        const fs::path base = root / folder;
        // Iterating over a folder that does not exist would throw, so such a folder is skipped.
        if (!fs::is_directory(base))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream content;
            content << in.rdbuf();
            // The match iterators point into this string, so it needs a name and must live as long
            // as the loop; a temporary would leave them dangling.
            const std::string text = content.str();
            for (std::sregex_iterator it(text.begin(), text.end(), lookup), end; it != end; ++it)
                if (texts->stringFromKey((*it)[1].str()).empty())
                    missing.insert((*it)[1].str() + " (" + entry.path().filename().string() + ")");
        }
    }
    // Guards against an empty pass: with a wrong source root no file would be scanned and no key
    // could be missing.
    EXPECT_GT(files, 0);
    for (const std::string& key : missing)
        ADD_FAILURE() << "no text for " << key;
}

}  // namespace
