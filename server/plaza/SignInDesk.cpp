/*
 * Runs the daily sign-in: it reports a player's standing, pays the box of the day and pays the box
 * for a long run of days. Each request first takes the stored state through current, which adjusts
 * a copy to the present day and month. The two paying methods then give the new state and the gold
 * to the store in a single record call and answer with what came of it. Refusals are accepted
 * packets too, told only by the result code.
 */
#include "server/plaza/SignInDesk.h"

#include "server/core/Session.h"
#include "server/plaza/LocalCalendar.h"
#include "server/plaza/PlazaCommands.h"
#include "server/plaza/ServiceCommands.h"
#include "server/plaza/ServiceRecords.h"

#include <algorithm>

namespace kelp::server::plaza {
namespace {

// These numbers are sent to the client as they are and serve both boxes, so they must not be
// renumbered.
enum SignResult : int32_t { kSigned = 0, kSignedToday = 1, kMonthFull = 2, kRunTooShort = 3, kSignFailed = 4 };

int32_t clampGold(int64_t gold) { return static_cast<int32_t>(std::clamp<int64_t>(gold, 0, INT32_MAX)); }

}  // namespace

SignInDesk::SignInDesk(SignInStore& store, const ServerClock& clock, const SignInRules& rules,
                       int64_t zoneOffsetSeconds)
    : store_(store), clock_(clock), rules_(rules), zoneOffset_(zoneOffsetSeconds) {}

SignInState SignInDesk::current(uint32_t userId, int64_t day) const {
    SignInState s = store_.state(userId);
    // A run survives if the last sign-in was today or yesterday: on day 100, a last day of 99
    // keeps it and 98 clears it. The change is in the copy only, until a payment records it.
    if (s.lastDay < day - 1) s.run = 0;
    const int32_t month = monthOfDay(day);
    if (s.month != month) {
        s.month = month;
        // Only the month's count starts again; the run carries on across the change of month.
        s.monthDays = 0;
    }
    return s;
}

SignInDesk::Today SignInDesk::today(uint32_t userId) {
    const int64_t day = clock_.dayNumber(zoneOffset_);
    const SignInState s = current(userId, day);
    const bool open = s.lastDay != day && s.monthDays < rules_.gridDays;
    // The box is the one the next sign-in would fill, counted from 1: after 4 sign-ins it is 5.
    // Zero means signed today or month full.
    return {s.run, s.monthDays, open ? s.monthDays + 1 : 0};
}

void SignInDesk::ack(Session& s, uint16_t sub, int32_t result, int64_t gold, const SignInState& state) {
    Bytes record = signAck(result, clampGold(gold), state.run, state.monthDays);
    s.send(kMainServerList, sub, record.data(), static_cast<int>(record.size()));
}

PacketHandler::Verdict SignInDesk::info(Session& s, uint32_t userId) {
    const Today t = today(userId);
    s.log("request 3/930 sign-in info user %u -> run %d month %d box %d", userId, t.run, t.monthDays, t.box);
    Bytes record = threeValues(t.run, t.monthDays, t.box);
    s.send(kMainServerList, kSubSignInInfoAnswer, record.data(), static_cast<int>(record.size()));
    return Verdict::Accept;
}

PacketHandler::Verdict SignInDesk::signToday(Session& s, uint32_t userId) {
    const int64_t day = clock_.dayNumber(zoneOffset_);
    const SignInState before = current(userId, day);
    s.log("request 3/932 sign in user %u", userId);
    if (before.lastDay == day) {
        ack(s, kSubSignInTodayAnswer, kSignedToday, 0, before);
        return Verdict::Accept;
    }
    if (before.monthDays >= rules_.gridDays) {
        ack(s, kSubSignInTodayAnswer, kMonthFull, 0, before);
        return Verdict::Accept;
    }
    SignInState next = before;
    // After the seven-day box was collected yesterday the run is 0, so this gives 1, the same as
    // after a gap.
    next.run = before.lastDay == day - 1 ? before.run + 1 : 1;
    next.lastDay = day;
    next.monthDays = before.monthDays + 1;
    // The column follows the number of sign-ins this month, not the date: the seventh gives (7 -
    // 1) % 5 = 1, which is 5000 by default.
    const int64_t gold = rules_.dayGold[(next.monthDays - 1) % 5];
    if (!store_.record(userId, next, gold, "sign_in", clock_.nowSeconds())) {
        // Nothing new was recorded, so the answer shows the state from before the attempt.
        ack(s, kSubSignInTodayAnswer, kSignFailed, 0, before);
        return Verdict::Accept;
    }
    ack(s, kSubSignInTodayAnswer, kSigned, gold, next);
    return Verdict::Accept;
}

PacketHandler::Verdict SignInDesk::sevenDayBox(Session& s, uint32_t userId) {
    const int64_t day = clock_.dayNumber(zoneOffset_);
    const SignInState before = current(userId, day);
    s.log("request 3/934 seven-day box user %u (run %d)", userId, before.run);
    // Since current clears a broken run, the box can be collected no later than the day after the
    // last sign-in.
    if (before.run < rules_.sevenDayRun) {
        ack(s, kSubSignInSevenDaysAnswer, kRunTooShort, 0, before);
        return Verdict::Accept;
    }
    SignInState next = before;
    // Days beyond the seventh are not carried over. The last day and the month's count stay, so
    // collecting does not open today's sign-in again.
    next.run = 0;
    if (!store_.record(userId, next, rules_.sevenDayGold, "seven_day_box", clock_.nowSeconds())) {
        ack(s, kSubSignInSevenDaysAnswer, kSignFailed, 0, before);
        return Verdict::Accept;
    }
    ack(s, kSubSignInSevenDaysAnswer, kSigned, rules_.sevenDayGold, next);
    return Verdict::Accept;
}

}  // namespace kelp::server::plaza
