// The subcommands of xuezhan-cli. Each takes the arguments after its own name
// and answers the process exit status: 0 success, 1 a finding (trouble,
// violations), 2 bad input or arguments.
#pragma once

int RunAnalyse(int argc, char** argv);
int RunReplay(int argc, char** argv);
int RunData(int argc, char** argv);
int RunSimulate(int argc, char** argv);
int RunSave(int argc, char** argv);
int RunArena(int argc, char** argv);
int RunMerge(int argc, char** argv);
int RunReview(int argc, char** argv);
