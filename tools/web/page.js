// The page's side of the browser build, put ahead of the game's own script (emcc --pre-js):
// - the save folder (/save) kept in the browser's storage (IndexedDB): read before the game
//   starts, written after each commit of the save store and when the page is hidden or left;
// - window.yamakaze: `ready` (a promise, settled when the first frame of the first scene is up)
//   and `probe(request)`, what the game answers about itself (engine/app/WebPage.h), with screen
//   points turned into the page's client coordinates.

var yamakazeSaveDir = '/save';
var yamakazeStorage = { loaded: false, busy: false, again: false };

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(yamakazeSaveDir);
  FS.mount(IDBFS, {}, yamakazeSaveDir);
  addRunDependency('yamakaze-save');
  FS.syncfs(true, function (err) {
    if (err) {
      // Without what was stored the game would start afresh and its first write would replace the
      // stored progress: nothing is written back this time.
      console.error('yamakaze: the saved game cannot be read from this browser\'s storage (' + err +
                    '); this visit plays without saving');
    } else {
      yamakazeStorage.loaded = true;
    }
    removeRunDependency('yamakaze-save');
  });
});

// One copy at a time; a commit during a copy is copied by the next one.
Module.yamakazePersist = function () {
  if (!yamakazeStorage.loaded) return;
  if (yamakazeStorage.busy) {
    yamakazeStorage.again = true;
    return;
  }
  yamakazeStorage.busy = true;
  FS.syncfs(false, function (err) {
    yamakazeStorage.busy = false;
    if (err) console.error('yamakaze: the game cannot be saved in this browser\'s storage (' + err + ')');
    if (yamakazeStorage.again) {
      yamakazeStorage.again = false;
      Module.yamakazePersist();
    }
  });
};

(function () {
  var settle;
  var ready = new Promise(function (resolve, reject) { settle = { resolve: resolve, reject: reject }; });
  ready.catch(function () {});  // said on the page (tell); whoever awaits it still hears
  var running = false;

  function hidden() {
    if (running) Module._yamakaze_page_hidden();
  }

  function probe(request) {
    if (!running) return { error: 'the game is not running' };
    var answer = JSON.parse(Module.ccall('yamakaze_probe', 'string', ['string'], [JSON.stringify(request)]));
    if (request && request['do'] === 'where' && answer.width) {
      // The game's display pixels (origin bottom-left) into the page's client coordinates.
      var rect = Module.canvas.getBoundingClientRect();
      answer = {
        x: rect.left + answer.x * rect.width / answer.width,
        y: rect.top + (answer.height - answer.y) * rect.height / answer.height,
      };
    }
    return answer;
  }

  // The files the page fetches once the title is up (the music: most of the download, and no
  // scene needs it to start), listed in /audio/late.json; the game plays a piece once it is here.
  var late = [];
  function fetchLate() {
    var next = late.shift();
    if (!next) return;
    fetch(next.url).then(function (response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function (bytes) {
      FS.writeFile(next.path, new Uint8Array(bytes));
      if (running) Module.ccall('yamakaze_file_arrived', null, ['string'], [next.path]);
    }).catch(function (err) {
      console.error('yamakaze: cannot fetch ' + next.url + ' (' + err + '); the game goes on without it');
    }).then(fetchLate);
  }

  // The game's window exists (its own page handlers are in place, so these run after them).
  Module.yamakazeAttached = function () {
    running = true;
    try {
      var list = JSON.parse(FS.readFile('/audio/late.json', { encoding: 'utf8' }));
      late = list.files.map(function (file) {
        return { path: '/audio/' + file, url: list.folder + '/' + encodeURIComponent(file) };
      });
    } catch (err) {
      late = [];  // a page built without late files
    }
    late.forEach(function (f) { Module.ccall('yamakaze_file_expected', null, ['string'], [f.path]); });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') hidden();
    });
    window.addEventListener('pagehide', hidden);
  };
  Module.yamakazeFirstFrame = function () {
    Module.yamakazeShown = true;
    var status = document.getElementById('status');
    if (status) status.remove();
    settle.resolve();
    fetchLate();
  };
  // A line over the page when the game is not running, never a frozen or empty page alone.
  function tell(text) {
    var status = document.getElementById('status');
    if (!status) {
      status = document.createElement('div');
      status.id = 'status';
      document.body.appendChild(status);
    }
    status.textContent = text;
  }
  Module.yamakazeEnded = function (code) {
    running = false;
    tell('The game stopped (code ' + code + '); the browser\'s console says why. Reload the page to play again.');
    settle.reject(new Error('the game ended with code ' + code));
  };
  Module.onAbort = function (what) {
    running = false;
    tell('The game stopped: ' + what + '. Reload the page to play again.');
    settle.reject(new Error('the game stopped: ' + what));
  };
  window.yamakaze = { ready: ready, probe: probe };
})();

// Browsers start a page's sound only after the player has touched it: the audio context SDL makes
// is resumed at the first touch, click or key (SDL's audio code asks for this helper by name).
function autoResumeAudioContext(context) {
  var events = ['touchend', 'mousedown', 'keydown'];
  function resume() {
    if (context.state === 'suspended') context.resume();
    if (context.state !== 'suspended') {
      events.forEach(function (name) { document.removeEventListener(name, resume, true); });
    }
  }
  events.forEach(function (name) { document.addEventListener(name, resume, true); });
}
