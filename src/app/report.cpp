#include "app/report.h"

#include "app/keywords.h"
#include "sys/io.h"
#include "sys/json.h"

namespace app {

std::string jsonReport(facts::Context& context) {
  // cpuUsage's first reading before anything else: the report waits for the rest of its 100 ms only where the
  // programs and the other facts took less.
  context.startCpuSample();
  // Every program is asked once for the report: together, so it waits for the slowest alone.
  context.runProgramsTogether();
  sys::JsonWriter w;
  w.beginObject();
  for (const Keyword& k : keywords()) {
    w.key(k.name);
    // A failure that would end the display is named, the report going on without the value.
    const sys::Error failure = k.json(context, w);
    if (k.ending != nullptr && k.ending->ends(failure)) sys::err(failureLine(*k.ending, failure));
  }
  w.endObject();
  return w.take() + "\n";
}

}  // namespace app
