#pragma once
// The caller of a run (a shell, a script, a program waiting on it) is given the run's exit code as soon as
// its output is written, not after the end of the process: a run that leaves its memory to the end (see
// LeaveYieldMemoryToExit) ends with the kernel giving back some twenty thousand pages one by one, on one
// processor, which takes from one to a dozen milliseconds that nobody needs to wait for.

// Splits the process in two before the run: the original waits for the run's exit code and ends with it
// at once; the copy, in which this returns true, does the run. The copy is killed as soon as the original
// ends (after the answer, only its teardown is left to it): an original stopped before the answer (a
// signal, a timeout) takes the run with it. When the copy ends without an answer (a crash, a signal), the
// original ends as it did. Returns false, splitting nothing, when the system cannot fork, when a debugger,
// tracer or valgrind follows the process (it follows the one it started, and reports at its end), and in
// the sanitizer builds, whose leak check at the end must reach the caller.
bool SplitRunFromTeardown();

// In the copy: flushes the standard streams, puts /dev/null in the place of standard input, output and
// error (so that whoever reads the output sees its end when the original ends), and hands nExit (0 to
// 255) to the original. Nothing when the process was not split. What the run writes after it is lost.
void AnswerCaller(int nExit);
