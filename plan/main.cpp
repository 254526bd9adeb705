// velmora-plan: the best placeable stakes for a line, from the command line.
//
//   velmora-plan --odds 3.66,1.38[,4.94] --total 100 [--step 1 | --step 1,5] [--commission 0,5]
//                [--lock 1=50] [--max 2] [--json]
//
// Outcomes are numbered 1, 2, 3 (A, B, draw). A bad argument: its name and the problem on stderr, status 2.
// No plan possible: the reason (with --json as {"error": "..."} on stdout), status 1.

#include "calc/planner.h"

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

const char *const usageText =
    "usage: velmora-plan --odds ODDS,ODDS[,ODDS] --total AMOUNT [--step STEP[,STEP...]]\n"
    "                    [--commission PERCENT[,PERCENT...]] [--lock OUTCOME=STAKE] [--max OUTCOME] [--json]\n"
    "\n"
    "Finds the best stakes in whole stake steps: the same profit on every outcome, or with --max all the\n"
    "profit on one outcome while the others break even. Outcomes are numbered 1, 2, 3 (A, B, draw).\n"
    "  --odds        decimal odds per outcome\n"
    "  --total       the most to stake (not needed with --lock: a locked stake leaves the total open)\n"
    "  --step        the stake step, one for all outcomes or one per outcome (default 0.01)\n"
    "  --commission  the commission on net winnings in percent, one or one per outcome (default 0)\n"
    "  --lock        one outcome's stake, fixed exactly\n"
    "  --max         the outcome taking all the profit\n"
    "  --json        one JSON object instead of the table\n";

struct BadArgument
{
    std::string message;
};

std::vector<std::string> splitList(const std::string &text)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    if (!text.empty() && text.back() == ',')
        parts.emplace_back();
    return parts;
}

// "1", "2" or "3" (up to `legs`) as a 0-based index.
int outcomeNumber(const std::string &option, const std::string &text, std::size_t legs)
{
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
    if (values.size() != legs)
        throw BadArgument{option + ": give one value or " + std::to_string(legs) + ", comma-separated"};
    return values;
}

struct Command
{
    PlanInput input;
    bool json = false;
};

Command parseArguments(const std::vector<std::string> &args)
{
    std::map<std::string, std::string> given;
    bool json = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        if (arg == "--json") {
            json = true;
            continue;
        }
        if (arg != "--odds" && arg != "--total" && arg != "--step" && arg != "--commission" && arg != "--lock" &&
            arg != "--max")
            throw BadArgument{"unknown argument '" + arg + "'"};
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)
            throw BadArgument{arg + " needs a value"};
        if (given.count(arg))
            throw BadArgument{arg + " is given twice"};
        given[arg] = args[++i];
    }
    if (!given.count("--odds"))
        throw BadArgument{"--odds is missing"};
    const std::vector<std::string> odds = splitList(given["--odds"]);
    if (odds.size() < 2 || odds.size() > 3)
        throw BadArgument{"--odds: give two or three odds, comma-separated"};
    const std::size_t legs = odds.size();
    const std::vector<std::string> steps =
        given.count("--step") ? perOutcome("--step", given["--step"], legs) : std::vector<std::string>(legs, "0.01");
    const std::vector<std::string> commissions = given.count("--commission")
                                                     ? perOutcome("--commission", given["--commission"], legs)
                                                     : std::vector<std::string>(legs, "0");
    Command command;
    command.json = json;
    PlanInput &input = command.input;
    for (std::size_t j = 0; j < legs; ++j)
        input.legs.push_back({"outcome " + std::to_string(j + 1), odds[j], commissions[j], steps[j]});
    if (given.count("--max")) {
        input.mode = Mode::AllOnOne;
        input.profitLeg = outcomeNumber("--max", given["--max"], legs);
    }
    if (given.count("--lock")) {
        const std::string &lock = given["--lock"];
        const std::size_t equals = lock.find('=');
        if (equals == std::string::npos)
            throw BadArgument{"--lock: write OUTCOME=STAKE, as in 1=50"};
        input.lockedLeg = outcomeNumber("--lock", lock.substr(0, equals), legs);
        input.lockedStake = lock.substr(equals + 1);
    } else if (!given.count("--total")) {
        throw BadArgument{"--total is missing (it may be left out only with --lock)"};
    } else {
        input.total = given["--total"];
    }
    return command;
}

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const char c : text) {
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

std::string jsonList(const Plan &plan, std::string (Plan::*text)(std::size_t) const)
{
    std::string out = "[";
    for (std::size_t j = 0; j < plan.stakes.size(); ++j)
        out += (j ? ", " : "") + jsonString((plan.*text)(j));
    return out + "]";
}

void printJson(const Plan &plan)
{
    std::cout << "{\"stakes\": " << jsonList(plan, &Plan::stakeText) << ", \"returns\": "
              << jsonList(plan, &Plan::returnText) << ", \"profits\": " << jsonList(plan, &Plan::profitText)
              << ", \"total\": " << jsonString(plan.stakedText()) << ", \"worst\": "
              << jsonString(plan.objectiveText()) << ", \"sure\": " << (plan.sure() ? "true" : "false") << "}\n";
}

void printTable(const PlanInput &input, const Plan &plan)
{
    std::vector<std::vector<std::string>> rows{{"outcome", "odds", "commission", "step", "stake", "return", "profit"}};
    for (std::size_t j = 0; j < plan.stakes.size(); ++j) {
        const LegInput &leg = input.legs[j];
        rows.push_back({std::to_string(j + 1) + (int(j) == input.lockedLeg ? " (locked)" : ""), leg.odds,
                        leg.commission + " %", leg.step, plan.stakeText(j), plan.returnText(j), plan.profitText(j)});
    }
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(widths[c] - row[c].size(), ' ');
            line += c == 0 ? row[c] + pad : "  " + pad + row[c];
        }
        std::cout << line << "\n";
    }
    std::cout << "total staked: " << plan.stakedText() << "\n"
              << "worst case: " << plan.worstText() << " (" << plan.worstShareText() << " %)\n"
              << Verdict(plan, "outcome " + std::to_string(plan.profitLeg + 1)) << "\n";
}

// The option a planner message is about, so the message names the argument as typed.
std::string optionOf(const std::string &message)
{
    static const std::vector<std::pair<std::string, std::string>> fields{
        {"Odds", "--odds"}, {"Commission", "--commission"}, {"Stake step", "--step"},
        {"Total", "--total"}, {"The total", "--total"}, {"Locked stake", "--lock"}, {"Enter the locked", "--lock"}};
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
        printTable(command.input, plan);
    return 0;
}
