/*
 * Draws measures as a PNG by writing a gnuplot script and piping it into gnuplot. Panels groups
 * the measures by figure, Script turns the groups into commands with the data inline, and
 * Run_gnuplot feeds them to a child process whose messages go to a log. Draw_summary joins these
 * steps and puts the picture in place only once gnuplot has succeeded.
 */
#include "tools/experiment/picture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// names[i] and measures[i] belong together, and i is their position on the x axis. The pointers
// lead into the vector given to Panels, which must outlive the panel.
struct Panel {
  std::string figure;  // the title: what the part after the last "/" names
  std::vector<std::string> names;
  std::vector<const Picture_measure*> measures;
};

// A gnuplot string: single quotes, in which only a doubled quote is special; line ends (which
// would end the command) and other control characters become blanks.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "''";
    } else {
      quoted += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
  }
  return quoted + "'";
}

std::vector<Panel> Panels(const std::vector<Picture_measure>& measures) {
  // Measures that never vary are left out as long as another one varies; when all are constant
  // they are drawn after all, so that the picture is not empty.
  bool any_varies = std::any_of(measures.begin(), measures.end(), [](const Picture_measure& m) {
    return m.summary.n > 0 && m.summary.max > m.summary.min;
  });
  std::vector<Panel> panels;
  for (const Picture_measure& m : measures) {
    if (m.summary.n == 0 || (any_varies && m.summary.max == m.summary.min)) continue;
    // "a/b/c" goes into panel "c" under the name "a/b"; a name without a slash is its own panel,
    // with an empty label.
    std::size_t slash = m.summary.name.rfind('/');
    std::string figure = slash == std::string::npos ? m.summary.name : m.summary.name.substr(slash + 1);
    std::string name = slash == std::string::npos ? "" : m.summary.name.substr(0, slash);
    auto at = std::find_if(panels.begin(), panels.end(),
                           [&](const Panel& p) { return p.figure == figure; });
    if (at == panels.end()) at = panels.insert(panels.end(), Panel{figure, {}, {}});
    at->names.push_back(name);
    at->measures.push_back(&m);
  }
  return panels;
}

std::string Script(const fs::path& file, const std::string& program,
                   const std::vector<Panel>& panels, std::size_t replications) {
  std::size_t widest = 1;
  for (const Panel& p : panels) widest = std::max(widest, p.names.size());
  int columns = panels.size() >= 4 ? 2 : 1;
  // Rounds up: 5 panels in 2 columns take (5 + 1) / 2 = 3 rows.
  int rows = static_cast<int>((panels.size() + columns - 1) / columns);
  // 10 names need 140 + 480 = 620 pixels; up to 7 names stay at the minimum of 520.
  int panel_width = static_cast<int>(std::max<std::size_t>(520, 140 + 48 * widest));
  int panel_height = 330;
  std::ostringstream s;
  // 17 digits carry a double over without loss.
  s.precision(17);
  // With noenhanced, characters such as _ and ^ in names are printed as they are, not taken as
  // markup.
  s << "set terminal pngcairo noenhanced size " << columns * panel_width << ","
    << rows * panel_height + 60 << " font 'sans,9'\n";
  s << "set output " << Quoted(file.string()) << "\n";
  s << "set multiplot layout " << rows << "," << columns << " title "
    << Quoted(program + ": " + std::to_string(replications) +
              " replications. A dot is one replication, a square the mean with its 95 % "
              "confidence interval")
    << " font 'sans,11'\n";
  // Room above and below the dots, so that none sits on the frame.
  s << "unset key\nset grid ytics lc rgb '#dddddd'\nset bmargin 7\n"
    << "set offsets 0, 0, graph 0.08, graph 0.08\n";
  for (std::size_t p = 0; p < panels.size(); ++p) {
    const Panel& panel = panels[p];
    s << "$points" << p << " << EOD\n";
    for (std::size_t i = 0; i < panel.measures.size(); ++i) {
      const std::vector<double>& values = panel.measures[i]->values;
      for (std::size_t k = 0; k < values.size(); ++k) {
        // Multiples of the golden ratio spread evenly however many there are, and equally on each
        // run. For k = 0, 1, 2 the spread is -0.5, 0.118, -0.264; times 0.3, a dot stays within
        // 0.15 of its column.
        double spread = std::fmod(k * 0.6180339887498949, 1.0) - 0.5;  // the dots side by side
        s << i + 0.3 * spread << " " << values[k] << "\n";
      }
    }
    s << "EOD\n$means" << p << " << EOD\n";
    for (std::size_t i = 0; i < panel.measures.size(); ++i) {
      const Measure_summary& m = panel.measures[i]->summary;
      // One value gives no interval, so its bar shrinks to the mean.
      double half = m.n >= 2 ? m.ci95 : 0;
      s << i << " " << m.mean << " " << m.mean - half << " " << m.mean + half << "\n";
    }
    s << "EOD\n";
    s << "set title " << Quoted(panel.figure) << "\n";
    // Three names sit at 0, 1 and 2, and the range runs from -0.6 to 2.6.
    s << "set xrange [-0.6:" << panel.names.size() - 0.4 << "]\n";
    s << "set xtics rotate by 30 right (";
    for (std::size_t i = 0; i < panel.names.size(); ++i)
      s << (i ? ", " : "") << Quoted(panel.names[i]) << " " << i;
    s << ")\n";
    s << "plot $points" << p << " using 1:2 with points pt 7 ps 0.45 lc rgb '#7f9fcf', "
      << "$means" << p << " using 1:2:3:4 with yerrorbars pt 5 ps 0.9 lw 2 lc rgb '#c0392b'\n";
  }
  s << "unset multiplot\n";
  return s.str();
}

// Runs gnuplot on the script; false, with `error` set, when it cannot run or fails.
bool Run_gnuplot(const std::string& script, const fs::path& log, std::string& error) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    error = std::strerror(errno);
    return false;
  }
  pid_t child = fork();
  if (child == 0) {
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || dup2(pipe_ends[0], 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
    // If the child kept this write end, gnuplot would never see the end of its own input.
    close(pipe_ends[1]);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execlp("gnuplot", "gnuplot", static_cast<char*>(nullptr));
    // _exit leaves alone the output buffers copied from the parent, which exit would write a
    // second time. The parent tells a missing gnuplot by the 127.
    _exit(errno == ENOENT ? 127 : 126);
  }
  close(pipe_ends[0]);
  if (child < 0) {
    close(pipe_ends[1]);
    error = std::strerror(errno);
    return false;
  }
  // If gnuplot quits early, the write then fails and ends the loop instead of killing this
  // process; the exit status below tells the outcome. The setting stays in force afterwards.
  signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  while (written < script.size()) {
    ssize_t n = write(pipe_ends[1], script.data() + written, script.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // The end of input makes gnuplot finish, so this must come before the wait.
  close(pipe_ends[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Death by a signal becomes 128, which counts as a failure below.
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  if (code == 127) {
    error = "gnuplot is not installed (Debian: apt-get install gnuplot-nox)";
  } else if (code != 0) {
    // The last line of the log that is not empty serves as the reason.
    std::ifstream in(log);
    std::string line, last;
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    error = "gnuplot failed" + (last.empty() ? std::string() : ": " + last);
  }
  return code == 0;
}

}  // namespace

void Draw_summary(const fs::path& file, const std::string& program,
                  const std::vector<Picture_measure>& measures, std::string& error) {
  std::vector<Panel> panels = Panels(measures);
  if (panels.empty()) {
    error = "there is no measure to draw";
    return;
  }
  std::size_t replications = 0;
  for (const Picture_measure& m : measures)
    replications = std::max(replications, m.values.size());
  // Both names extend the picture's own, as in summary.png.partial, so they lie in the same folder
  // and the rename stays within it.
  fs::path drawn = file, log = file;
  drawn += ".partial";
  log += ".log";
  bool done = Run_gnuplot(Script(drawn, program, panels, replications), log, error);
  std::error_code code;
  // After a failed run nothing is renamed: an earlier picture stays, code remains clear and
  // gnuplot's error is kept.
  if (done) fs::rename(drawn, file, code);
  if (code) error = code.message();
  fs::remove(drawn, code);
  fs::remove(log, code);
}
