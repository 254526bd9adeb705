// velmora-plan: the best placeable stakes for a line, from the command line.
//
//   velmora-plan --odds 3.66,1.38[,4.94] --total 100 [--step 1 | --step 1,5] [--commission 0,5]
//                [--cap 1=120]... [--rate 2=0.86]... [--lock 1=50]... [--max 2] [--json]
//
// Outcomes are numbered 1, 2, 3 (A, B, draw). Stakes are in each outcome's currency; returns, profits and the
// total in the base currency. A bad argument: its name and the problem on stderr, status 2.
// No plan possible: the reason (with --json as {"error": "..."} on stdout), status 1.

#include "calc/planner.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace calc::planner;

constexpr int badArgument = 2;
constexpr int noPlan = 1;

// Goes to stdout for a lone --help or -h, and to stderr after a BadArgument. Input that the
// planner itself refuses gets its message without this text.
const char *const usageText =
    "usage: velmora-plan --odds ODDS,ODDS[,ODDS] --total AMOUNT [--step STEP[,STEP...]]\n"
    "                    [--commission PERCENT[,PERCENT...]] [--cap OUTCOME=AMOUNT]... [--rate OUTCOME=RATE]...\n"
    "                    [--lock OUTCOME=STAKE]... [--max OUTCOME] [--json]\n"
    "\n"
    "Finds the best stakes in whole stake steps: the same profit on every outcome, or with --max all the\n"
    "profit on one outcome while the others break even. Outcomes are numbered 1, 2, 3 (A, B, draw).\n"
    "  --odds        decimal odds per outcome\n"
    "  --total       the most to stake (not needed with --lock: a locked stake leaves the total open)\n"
    "  --step        the stake step, one for all outcomes or one per outcome (default 0.01)\n"
    "  --commission  the commission on net winnings in percent, one or one per outcome (default 0)\n"
    "  --cap         the most that outcome may take, in its own currency; once per outcome\n"
    "  --rate        units of that outcome's currency per unit of the base currency (default 1); once per\n"
    "                outcome. Stakes are in each outcome's currency; returns, profits and the total in base\n"
    "  --lock        a stake already placed on that outcome, fixed exactly (at the odds given, not capped);\n"
    "                once per outcome, on any number of them\n"
    "  --max         the outcome taking all the profit\n"
    "  --json        one JSON object instead of the table, with \"held\" when a cap holds the plan back\n";

// Thrown by the argument helpers and caught by type in main, which turns it into status 2. It has
// no std::exception base, so a handler for that type would not catch it.
struct BadArgument
{
    // Names the option and the problem; main puts the program name in front and the usage text
    // after it.
    std::string message;
};

// Keeps empty parts, so a missing value between commas reaches the caller's count or the planner
// and does not shift the later values. An empty text gives no parts.
std::vector<std::string> splitList(const std::string &text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    // getline reports nothing after a final comma, so "3.66," would come back as one part. The
    // empty part added here makes it two, and "--step 1," is not taken as one step for all
    // outcomes.
    if (!text.empty() && text.back() == ',')
        parts.emplace_back();
    return parts;
}

// "1", "2" or "3" (up to `legs`) as a 0-based index.
int outcomeNumber(const std::string &option, const std::string &text, std::size_t legs)
{
    // The lower bound is tested by itself because '0' minus '0' is 0, which is not above legs.
    // With two legs, "2" gives index 1, while "0", "3", "12" and an empty text are refused.
    if (text.size() != 1 || text[0] < '1' || std::size_t(text[0] - '0') > legs)
        throw BadArgument{option + ": '" + text + "' is not an outcome (1 to " + std::to_string(legs) + ")"};
    return text[0] - '1';
}

// One value for every outcome, or one per outcome.
std::vector<std::string> perOutcome(const std::string &option, const std::string &text, std::size_t legs)
{
    std::vector<std::string> values = splitList(text);
    if (values.size() == 1)
        values.assign(legs, values.front());
    // Also catches an empty value, which splits into no parts, and a list of the wrong length,
    // such as two steps for three outcomes.
    if (values.size() != legs)
        throw BadArgument{option + ": give one value or " + std::to_string(legs) + ", comma-separated"};
    return values;
}

struct Command
{
    // Numbers stay as the text typed; MakePlan judges them. The legs stand in outcome order, so
    // outcome n is at index n - 1.
    PlanInput input;
    bool json = false;
    bool rates = false; // a --rate given: the table shows the rates and the stakes in base
    // Set when a --cap was given; adds the cap column to the table.
    bool caps = false;
};

// The options given once, by name, and the repeatable ones in the order given.
struct Given
{
    // Holds raw value text by option name with its dashes. parseArguments reads it with
    // operator[], which would insert an empty entry for an absent option, so optional ones are
    // looked up with count first.
    std::map<std::string, std::string> once;
    std::map<std::string, std::vector<std::string>> repeated;
    bool json = false;

    // Looks in both maps, so the caller need not know which kind an option is. --json is in
    // neither, having its own flag.
    bool has(const std::string &option) const { return once.count(option) || repeated.count(option); }
};

// Sorts the arguments into Given without looking into the values; the number of outcomes is not
// known until --odds has been split, so checks that depend on it come later.
Given readOptions(const std::vector<std::string> &args)
{
    // A new option must be entered in one of these two lists, or it is refused as unknown. The
    // list decides whether a second use is an error or one more entry.
    static const std::vector<std::string> onceOptions{"--odds", "--total", "--step", "--commission", "--max"};
    static const std::vector<std::string> repeatable{"--cap", "--rate", "--lock"};
    const auto among = [](const std::vector<std::string> &options, const std::string &arg) {
        return std::find(options.begin(), options.end(), arg) != options.end();
    };
    Given given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--json") {
            given.json = true;
            continue;
        }
        if (!among(onceOptions, arg) && !among(repeatable, arg))
            throw BadArgument{"unknown argument '" + arg + "'"};
        // A following argument that starts with two dashes counts as the next option, so "--total
        // --json" reports a missing value. A single dash passes: "--total -5" is left to the
        // planner to judge.
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)
            throw BadArgument{arg + " needs a value"};
        if (among(repeatable, arg)) {
            // The increment takes the value along with its option, so the loop does not read the
            // value as an argument of its own. The check above ensures that it exists.
            given.repeated[arg].push_back(args[++i]);
            continue;
        }
        if (given.once.count(arg))
            throw BadArgument{arg + " is given twice"};
        given.once[arg] = args[++i];
    }
    return given;
}

// Each "OUTCOME=VALUE" of a repeatable option, at most one per outcome: the values by 0-based outcome.
std::map<int, std::string> perOutcomeValues(const Given &given, const std::string &option, const std::string &form,
                                            std::size_t legs)
{
    std::map<int, std::string> values;
    const auto found = given.repeated.find(option);
    if (found == given.repeated.end())
        return values;
    for (const std::string &text : found->second) {
        // Splits at the first "=", so "1=5=6" is outcome 1 with the value "5=6". A text that
        // starts with "=" has an empty outcome and fails in outcomeNumber.
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos)
            throw BadArgument{option + ": write " + form};
        const int leg = outcomeNumber(option, text.substr(0, equals), legs);
        // Without this check the later value would silently replace the earlier one. The message
        // adds 1 to get back to the number as typed.
        if (values.count(leg))
            throw BadArgument{option + ": outcome " + std::to_string(leg + 1) + " is given twice"};
        values[leg] = text.substr(equals + 1);
    }
    return values;
}

// --cap, --rate and --lock onto the legs.
void readLegOptions(const Given &given, Command &command)
{
    // The legs must already be in the command: their count bounds the outcome numbers, and that
    // makes the indexing below stay in range.
    std::vector<LegInput> &legs = command.input.legs;
    const std::size_t count = legs.size();
    const std::map<int, std::string> caps = perOutcomeValues(given, "--cap", "OUTCOME=AMOUNT, as in 1=120", count);
    const std::map<int, std::string> rates = perOutcomeValues(given, "--rate", "OUTCOME=RATE, as in 2=0.86", count);
    const std::map<int, std::string> locks = perOutcomeValues(given, "--lock", "OUTCOME=STAKE, as in 1=50", count);
    for (const auto &[leg, cap] : caps) {
        if (cap.empty()) // an empty cap would mean none
            throw BadArgument{"--cap: write OUTCOME=AMOUNT, as in 1=120"};
        legs[std::size_t(leg)].cap = cap;
    }
    for (const auto &[leg, rate] : rates)
        legs[std::size_t(leg)].rate = rate;
    for (const auto &[leg, stake] : locks) {
        // The flag and the stake are set together. The stake's text is passed on as typed, even
        // when empty.
        legs[std::size_t(leg)].locked = true;
        legs[std::size_t(leg)].lockedStake = stake;
    }
    // Record that the options were used at all; the table gets its extra columns for every outcome
    // even if a single one has a value.
    command.caps = !caps.empty();
    command.rates = !rates.empty();
}

// Builds the planner's input in a fixed order: the odds give the number of outcomes, which the
// per-outcome options are checked against; then the legs are created, and --cap, --rate and --lock
// are laid onto them.
Command parseArguments(const std::vector<std::string> &args)
{
    Given given = readOptions(args);
    if (!given.once.count("--odds"))
        throw BadArgument{"--odds is missing"};
    const std::vector<std::string> odds = splitList(given.once["--odds"]);
    if (odds.size() < 2 || odds.size() > 3)
        throw BadArgument{"--odds: give two or three odds, comma-separated"};
    // From here on this count rules: two odds make "--max 3" or "--cap 3=10" an error.
    const std::size_t legs = odds.size();
    const std::vector<std::string> steps = given.once.count("--step") ? perOutcome("--step", given.once["--step"], legs)
                                                                      : std::vector<std::string>(legs, "0.01");
    const std::vector<std::string> commissions = given.once.count("--commission")
                                                     ? perOutcome("--commission", given.once["--commission"], legs)
                                                     : std::vector<std::string>(legs, "0");
    Command command;
    command.json = given.json;
    PlanInput &input = command.input;
    // The braces fill the leg's first members by position: name, odds, commission and step. The
    // rest keep their defaults until readLegOptions runs, so reordering LegInput's members would
    // break this line.
    for (std::size_t j = 0; j < legs; ++j)
        input.legs.push_back({"outcome " + std::to_string(j + 1), odds[j], commissions[j], steps[j]});
    // Without --max the mode and the profit leg keep PlanInput's defaults.
    if (given.once.count("--max")) {
        input.mode = Mode::AllOnOne;
        input.profitLeg = outcomeNumber("--max", given.once["--max"], legs);
    }
    readLegOptions(given, command);
    // With a locked stake the total is left unset, even if --total was given too; this return has
    // to come before the check that demands one.
    if (given.has("--lock"))
        return command;
    if (!given.once.count("--total"))
        throw BadArgument{"--total is missing (it may be left out only with --lock)"};
    input.total = given.once["--total"];
    return command;
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the
        // control-byte test below; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The member pointer picks which of the plan's texts to list, so stakes, returns and profits share
// one loop and stay in outcome order.
std::string jsonList(const Plan &plan, std::string (Plan::*text)(std::size_t) const)
{
    std::string out = "[";
    for (std::size_t j = 0; j < plan.stakes.size(); ++j)
        out += (j ? ", " : "") + jsonString((plan.*text)(j));
    return out + "]";
}

// Needs plan.held to be set, as it is dereferenced unchecked; both callers test it first. The leg
// is 0-based, hence the 1 added for the reader.
std::string heldLine(const Plan &plan)
{
    return HeldText(*plan.held, "outcome " + std::to_string(plan.held->leg + 1), CapWording::Cap);
}

// Amounts are written as quoted strings, exactly as the plan formats them; the held outcome's
// number and the sure flag are bare JSON values.
void printJson(const Plan &plan)
{
    std::cout << "{\"stakes\": " << jsonList(plan, &Plan::stakeText)
              << ", \"returns\": " << jsonList(plan, &Plan::returnText)
              << ", \"profits\": " << jsonList(plan, &Plan::profitText)
              << ", \"total\": " << jsonString(plan.stakedText()) << ", \"worst\": " << jsonString(plan.objectiveText())
              << ", \"sure\": " << (plan.sure() ? "true" : "false");
    if (plan.held) // only when a cap holds the plan back
        std::cout << ", \"held\": {\"outcome\": " << plan.held->leg + 1
                  << ", \"cap\": " << jsonString(plan.held->capText()) << ", \"text\": " << jsonString(heldLine(plan))
                  << "}";
    std::cout << "}\n";
}

// The table's rows: the rate and cap columns, and the stake in base, only when some are given.
std::vector<std::vector<std::string>> tableRows(const Command &command, const Plan &plan)
{
    std::vector<std::string> head{"outcome", "odds", "commission", "step"};
    if (command.rates)
        head.emplace_back("rate");
    if (command.caps)
        head.emplace_back("cap");
    head.emplace_back("stake");
    if (command.rates)
        head.emplace_back("in base");
    head.insert(head.end(), {"return", "profit"});
    std::vector<std::vector<std::string>> rows{head};
    // Each row must add its cells under the same conditions and in the same order as the heading,
    // because printTable sizes its widths from the heading row.
    for (std::size_t j = 0; j < plan.stakes.size(); ++j) {
        const LegInput &leg = command.input.legs[j];
        std::vector<std::string> row{std::to_string(j + 1) + (plan.locked[j] ? " (locked)" : ""), leg.odds,
                                     leg.commission + " %", leg.step};
        if (command.rates)
            row.push_back(leg.rate);
        // A locked stake is not capped, so its cap is shown as "-" even if one was given.
        if (command.caps)
            row.push_back(leg.cap.empty() || plan.locked[j] ? "-" : leg.cap);
        row.push_back(plan.stakeText(j));
        if (command.rates)
            row.push_back(plan.baseStakeText(j));
        row.insert(row.end(), {plan.returnText(j), plan.profitText(j)});
        rows.push_back(std::move(row));
    }
    return rows;
}

void printTable(const Command &command, const Plan &plan)
{
    const std::vector<std::vector<std::string>> rows = tableRows(command, plan);
    // The first pass finds the widest cell of each column, the second pads to it. Widths count
    // bytes, which matches what is seen as long as the cells are ASCII.
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(widths[c] - row[c].size(), ' ');
            // The first column is padded on the right, the others on the left after a gap of two
            // spaces, so that numbers line up at their right edge.
            line += c == 0 ? row[c] + pad : "  " + pad + row[c];
        }
        std::cout << line << "\n";
    }
    std::cout << "total staked: " << plan.stakedText() << "\n"
              << "worst case: " << plan.worstText() << " (" << plan.worstShareText() << " %)\n"
              << Verdict(plan, "outcome " + std::to_string(plan.profitLeg + 1)) << "\n";
    if (plan.held)
        std::cout << heldLine(plan) << "\n";
}

// The option a planner message is about, so the message names the argument as typed.
std::string optionOf(const std::string &message)
{
    static const std::vector<std::pair<std::string, std::string>> fields{
        {"Odds", "--odds"},       {"Commission", "--commission"}, {"Stake step", "--step"},       {"Total", "--total"},
        {"The total", "--total"}, {"Locked stake", "--lock"},     {"Enter the locked", "--lock"}, {"Rate", "--rate"},
        {"Cap", "--cap"}};
    for (const auto &[start, option] : fields) {
        if (message.rfind(start, 0) == 0)
            return option + ": ";
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Help is recognised only as the sole argument; beside others, --help goes to readOptions and
    // is refused as unknown.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << usageText;
        return 0;
    }
    Command command;
    try {
        command = parseArguments(args);
    } catch (const BadArgument &bad) {
        std::cerr << "velmora-plan: " << bad.message << "\n" << usageText;
        return badArgument;
    }
    const PlanResult result = MakePlan(command.input);
    if (const auto *error = std::get_if<PlanError>(&result)) {
        // Bad input is reported as text on stderr even with --json, like a bad argument. The JSON
        // error object is kept for valid input that allows no plan.
        if (error->kind == PlanError::Kind::BadInput) {
            std::cerr << "velmora-plan: " << optionOf(error->message) << error->message << "\n";
            return badArgument;
        }
        if (command.json)
            std::cout << "{\"error\": " << jsonString(error->message) << "}\n";
        else
            std::cerr << "velmora-plan: " << error->message << "\n";
        return noPlan;
    }
    const Plan &plan = std::get<Plan>(result);
    if (command.json)
        printJson(plan);
    else
        printTable(command, plan);
    return 0;
}
