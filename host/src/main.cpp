// Process entry: standard streams that are closed are reopened on the null
// device, the broken-pipe signal is ignored, then the application runs.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "app.h"

int main() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
    }
  }
  signal(SIGPIPE, SIG_IGN);
  return qim::app_entry();
}
