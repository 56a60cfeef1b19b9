'use strict';
// The first window, copied into the page when the page was built from what the program draws,
// is shown and focused as soon as it is parsed, before the program's script has run.
// Its positions come as data (the page's policy admits no style attribute); its clicks are held
// until the program has taken the window over (bridge.js), then carried out.
(() => {
    const page = document.getElementById('harmcalc');
    for (const element of page.querySelectorAll('[data-style]')) {
        element.style.cssText = element.dataset.style;
        delete element.dataset.style;
    }
    const held = [];
    const hold = (event) => {
        const button = event.target.closest('button');
        if (button === null)
            return;
        event.preventDefault();
        event.stopImmediatePropagation();
        held.push(button.id);
    };
    page.addEventListener('click', hold, true);
    page.harmcalcHeld = () => {
        page.removeEventListener('click', hold, true);
        return held;
    };
    const focus = page.dataset.focus;
    if (focus !== undefined) {
        page.hidden = false;
        document.getElementById(focus).focus();
        performance.mark('harmcalc-shown');
    }
    // The program's script waits in a block of its own until the page is parsed and its first
    // frame is on the screen: run at once, it held that frame back by the time its module takes
    // to start. The frame's callback and a timer after it only see the frame drawn; a browser
    // just started puts it on the screen later, while a module being compiled holds the
    // processor, so the script waits for the first paint as well, for a short while at most.
    const parsed = new Promise((done) => document.addEventListener('DOMContentLoaded', done));
    const framed = new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
    const painted = new Promise((done) => {
        if (typeof PerformanceObserver === 'undefined' ||
            !PerformanceObserver.supportedEntryTypes?.includes('paint')) {
            done();
            return;
        }
        const observer = new PerformanceObserver((list) => {
            if (list.getEntriesByName('first-contentful-paint').length > 0) {
                observer.disconnect();
                done();
            }
        });
        observer.observe({ type: 'paint', buffered: true });
    });
    const kLongestWaitForPaint = 50;  // ms after the frame is drawn
    const drawn = framed.then(() => Promise.race(
        [painted, new Promise((done) => setTimeout(done, kLongestWaitForPaint))]));
    Promise.all([parsed, drawn]).then(() => {
        const script = document.createElement('script');
        script.textContent = document.getElementById('harmcalc-script').textContent;
        document.body.append(script);
        // A script that did not run (refused, or failed before it began) must not leave a
        // window on the screen that seems to work.
        if (page.harmcalcStarted !== true) {
            page.hidden = true;
            document.getElementById('harmcalc-failed').hidden = false;
        }
    });
})();
