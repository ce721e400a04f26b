/*
 * Both names are passed on just as the context returns the program's output.
 */
#include "facts/identity.h"

#include "facts/context.h"

namespace facts {

std::string getUsername(Context& context) { return context.output(Program::whoami); }

std::string getHostname(Context& context) { return context.output(Program::unameNode); }

}  // namespace facts
