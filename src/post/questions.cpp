/*
 * Asks the operator for the values that the format leaves open and stores them in two places:
 * values of references go into the job, the rest into the returned answers. The format's own
 * questions come first, then the peck clearance, then fixtures or the work offset, and last a
 * table of positions and the speed limit. A question that is not called for leaves its value as it
 * was.
 */
#include "post/questions.h"

#include <array>

namespace quintor::post {
namespace {

// Asked when the format file names the reference. The axis letter stands between the two texts.
// Where that letter writes increments, the answer is also where the axis was last: the increments
// of the first move count from the tool-change position.
struct reference_question {
    ref::index reference;
    std::string_view before;
    letter machine::*axis;
    std::string_view after;
    std::string_view default_answer;
    // The default of -1 keeps an answer out of the last positions.
    int last_position = -1;  // of H, V and D
};

constexpr auto reference_questions = std::to_array<reference_question>({
    {ref::TOOLH, "Enter ", &machine::HCode, " value for tool change:", "0", 0},
    {ref::TOOLV, "Now, enter the ", &machine::VCode, " value for tool change:", "0", 1},
    {ref::TOOLD, "What is the ", &machine::DCode, " value for tool change?", "5", 2},
    {ref::MAXRPM, "What is the maximum RPM you would like?", nullptr, "", "3000"},
    {ref::WORKH, "Enter ", &machine::HCode, " value for work position block:", "0"},
    {ref::WORKV, "Now, enter the ", &machine::VCode, " value for work position block:", "0"},
    {ref::WORKD, "Now, enter the ", &machine::DCode, " value for work position block:", "0"},
    {ref::ENDH, "Please enter ", &machine::HCode, " value for final position:", "0"},
    {ref::ENDV, "Now, enter the ", &machine::VCode, " value for final position:", "0"},
});

void ask_about_fixtures(post_job& job, run_time_answers& answers) {
    dialogue& ui = job.ui;
    answers.FixtureCount = Round(ui.NumberQuestion("How many fixtures are there?", "4"));
    // Counting starts at the first fixture, and its number also becomes the WORK reference below.
    answers.FixtureNumber = 1;
    answers.ReverseFixtures = ui.YesNoQuestion(
        "Do you want to \"reverse\" the order of fixtures on every other tool?", 'N');
    job.Value[ref::WORK] = answers.FixtureNumber;
    answers.TwoOrientations =
        ui.YesNoQuestion("Have you used a \"COPY\" to for 2 different part orientations?", 'N');
}

}  // namespace

run_time_answers AskRunTimeValues(post_job& job) {
    const machine& m = job.m;
    dialogue& ui = job.ui;
    run_time_answers answers;
    for (int index = ref::VAL1; index <= ref::VAL10; ++index) {
        // VAL1 to VAL10 must be consecutive, as the distance from VAL1 picks the entry: the third
        // value reads AskQuestion[2].
        const auto& [prompt, default_answer] = m.AskQuestion[index - ref::VAL1];
        if (!prompt.empty()) job.Value[index] = ui.NumberQuestion(prompt, default_answer);
    }
    if (m.AskPeckClear) {
        answers.PeckClearance =
            ui.NumberQuestion("Please enter the desired peck clearance.", "0.05");
    }
    // The fixture questions take the place of the work offset question, even where the format asks
    // for WORK at run time.
    if (m.has(seq::SUBCALL)) {
        ask_about_fixtures(job, answers);
    } else if (m.AskAtRun[ref::WORK]) {
        job.Value[ref::WORK] = ui.NumberQuestion("Enter work offset number:", "54");
    }
    for (const reference_question& question : reference_questions) {
        if (!m.AskAtRun[question.reference]) continue;
        // The speed question has no axis; its last_position of -1 also keeps no_letter from being
        // used to look up a format below.
        const letter axis = question.axis != nullptr ? m.*question.axis : no_letter;
        const double answer = ui.NumberQuestion(joined(question.before, axis, question.after),
                                                question.default_answer);
        job.Value[question.reference] = answer;
        if (question.last_position >= 0 && m.formats[axis].Incremental) {
            answers.last_position[question.last_position] = answer;
        }
    }
    return answers;
}

}  // namespace quintor::post
