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

  async _touch(type, points) {
    await this.session.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(({ x, y }) => ({ x, y, radiusX: 4, radiusY: 4, force: 1, id: 1 })),
    });
  }

  async tapAt(point) {
    await this._touch('touchStart', [point]);
    await this._touch('touchEnd', []);
  }

  async tap(scenePath) { await this.tapAt(await this.centreOf(scenePath)); }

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
