/*
 * Passes text and numbers between the game and the page's JavaScript, through properties of
 * window, a function the page may define and the console.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

namespace platform::web {

namespace {

// The console gets the message even when the page defines no ncShowProblem.
EM_JS(void, nc_show_problem, (const char* text), {
    const message = UTF8ToString(text);
    console.error(message);
    if (typeof window.ncShowProblem === 'function') window.ncShowProblem(message);
});

// JSON.parse throws on malformed text, so `json` must be one complete value.
EM_JS(void, nc_set_page_state, (const char* json), { window.ncState = JSON.parse(UTF8ToString(json)); });

EM_JS(void, nc_report_finished, (int status), { window.ncExitStatus = status; });

}  // namespace

std::string PageQuery() { return emscripten_run_script_string("String(location.search)"); }

void ShowProblem(const std::string& text) { nc_show_problem(text.c_str()); }

void SetPageState(const std::string& json) { nc_set_page_state(json.c_str()); }

void ReportFinished(int exitStatus) { nc_report_finished(exitStatus); }

}  // namespace platform::web
