// What the web host asks of the page (web_host.cpp declares these). The page itself is
// page.js, which keeps its state in Module.talonPage; the two that wait give the browser its turn
// through Asyncify and resume the program with their result.
mergeInto(LibraryManager.library, {
  talon_web_show_picture: function (pixels, width, height) {
    Module.talonPage.showPicture(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height),
                                 width, height);
  },

  talon_web_show_text: function () {
    Module.talonPage.showText();
  },

  talon_web_wait: function (milliseconds, untilInput) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.talonPage.wait(milliseconds, untilInput !== 0, wakeUp);
    });
  },

  talon_web_read_line: function (buffer, size) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.talonPage.readLine(size, function (bytes) {
        HEAPU8.set(bytes, buffer);
        HEAPU8[buffer + bytes.length] = 0;
        wakeUp(bytes.length);
      });
    });
  },

  talon_web_tone: function (hertz) {
    Module.talonPage.tone(hertz);
  },
});
