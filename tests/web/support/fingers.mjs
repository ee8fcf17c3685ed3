// A finger on the phone's screen: taps and swipes as touch events through the DevTools protocol,
// the only input the suite gives the app. Elements are found by their scene path (data-path).
export class Finger {
  constructor(page, session) { this.page = page; this.session = session; }

  // The centre of the shown element with this scene path, in CSS pixels; waits until it is shown.
  async centreOf(scenePath, timeout = 15000) {
    const handle = await this.page.waitForFunction((wanted) => {
      const element = document.querySelector(`[data-path="${CSS.escape(wanted)}"]`);
      if (!element) return null;
      const box = element.getBoundingClientRect();
      if (box.width === 0 || box.height === 0 || !element.checkVisibility({ opacityProperty: true })) return null;
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }, { timeout, polling: 'raf' }, scenePath);
    return handle.jsonValue();
  }

  // Waits until the app's drawing has come to rest: no change to the stage's DOM for `frames`
  // animation frames in a row (fades and slides over, the new screen's parts all made).
  async settled(frames = 12, timeout = 20000) {
    await this.page.evaluate((frames, timeout) => new Promise((resolve, reject) => {
      const stage = document.querySelector('.stage');
      let quiet = 0;
      const observer = new MutationObserver(() => { quiet = 0; });
      observer.observe(stage, { subtree: true, attributes: true, childList: true, characterData: true });
      const giveUp = setTimeout(() => { observer.disconnect(); reject(new Error(`still moving after ${timeout} ms`)); }, timeout);
      const tick = () => {
        if (++quiet < frames) return requestAnimationFrame(tick);
        observer.disconnect();
        clearTimeout(giveUp);
        resolve();
      };
      requestAnimationFrame(tick);
    }), frames, timeout);
  }

  // The centre of the topmost shown control a reader knows by this role and name.
  async centreOfNamed(role, name, timeout = 15000) {
    const handle = await this.page.waitForFunction((role, name) => {
      const shown = [...document.querySelectorAll(`[role="${role}"]`)].filter((element) => {
        if (element.getAttribute('aria-label') !== name || !element.checkVisibility({ opacityProperty: true, visibilityProperty: true })) return false;
        const box = element.getBoundingClientRect();
        return box.width > 0 && box.height > 0 && box.bottom > 0 && box.top < innerHeight;
      });
      if (shown.length === 0) return null;
      const box = shown[shown.length - 1].getBoundingClientRect(); // later boxes are drawn above
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }, { timeout, polling: 'raf' }, role, name);
    return handle.jsonValue();
  }

  // As a person taps: once the control is there and the screen has stopped moving.
  async tapNamed(name, role = 'button') {
    await this.centreOfNamed(role, name);
    await this.settled();
    await this.tapAt(await this.centreOfNamed(role, name));
  }

  // A point of the app's layout (1080 across in portrait) in CSS pixels, from the stage's place.
  async layoutPoint(x, y) {
    return this.page.evaluate((x, y) => {
      const stage = document.querySelector('.stage');
      const box = stage.getBoundingClientRect();
      const scale = box.width / stage.offsetWidth;
      return { x: box.x + x * scale, y: box.y + y * scale };
    }, x, y);
  }

  async _touch(type, points) {
    await this.session.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(({ x, y }) => ({ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 })),
    });
  }

  async tapAt(point) {
    await this._touch('touchStart', [point]);
    await this._touch('touchEnd', []);
  }

  async tap(scenePath) {
    await this.centreOf(scenePath);
    await this.settled();
    await this.tapAt(await this.centreOf(scenePath));
  }

  // A finger drawn from `from` to `to` in `steps` moves, one per animation frame, lifted at the end.
  async swipe(from, to, steps = 8) {
    await this._touch('touchStart', [from]);
    for (let i = 1; i <= steps; ++i) {
      const t = i / steps;
      await this.page.evaluate(() => new Promise(requestAnimationFrame));
      await this._touch('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
    }
    await this._touch('touchEnd', []);
  }
}
