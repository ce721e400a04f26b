// Draws terminal output in xterm.js with its image add-on, in Debian's chromium, and measures the rendered
// pixels of each terminal: lit pixels inside the 12-by-12-cell picture area, around it (columns 0 to 14
// outside the area), in the gap (columns 12 to 14) and, per row, in the cell where the text starts.
// usage: node render.mjs MODULES OUTPUT... [--shot PNG]   (MODULES: the folder holding node_modules)
// Prints one line "name key=value ..." per OUTPUT file; exits 1 with the reason when chromium cannot start.
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, join } from 'node:path';

const argv = process.argv.slice(2);
let shot = null;
const shotAt = argv.indexOf('--shot');
if (shotAt >= 0) [, shot] = argv.splice(shotAt, 2);
const [modules, ...outputs] = argv;
const require = createRequire(join(modules, 'package.json'));
const { chromium } = require('playwright-core');
const lib = (name) => join(modules, 'node_modules', name);

const COLS = 64;
const ROWS = 16;
const BACKGROUND = [0x1d, 0x1f, 0x21];

let browser;
try {
  browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
    timeout: 30000,
  });
} catch (e) {
  // Playwright's message ends with the browser's own log, which holds the reason.
  console.log(`FAILED: chromium cannot start: ${String(e.message).split('\n').slice(0, 20).join('\n  ')}`);
  process.exit(1);
}

try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 400 * outputs.length }, deviceScaleFactor: 1 });
  await page.setContent('<!doctype html><html><body style="margin:0;background:#1d1f21"></body></html>');
  await page.addStyleTag({ path: lib('@xterm/xterm/css/xterm.css') });
  await page.addScriptTag({ path: lib('@xterm/xterm/lib/xterm.js') });
  await page.addScriptTag({ path: lib('@xterm/addon-image/lib/addon-image.js') });

  // One terminal per output, each fed the whole output in one write, as a terminal reads a pty.
  const data = outputs.map((file) => readFileSync(file).toString('base64'));
  await page.evaluate(async ({ data, cols, rows }) => {
    window.terms = [];
    await Promise.all(data.map((text, i) => {
      const box = document.createElement('div');
      box.id = `t${i}`;
      box.style.cssText = 'display:inline-block;padding:12px;background:#1d1f21';
      document.body.append(box);
      const term = new Terminal({
        cols, rows, convertEol: true, fontFamily: 'DejaVu Sans Mono', fontSize: 15, cursorStyle: 'underline',
        theme: { background: '#1d1f21', foreground: '#d8dee9', cursor: '#1d1f21' },
      });
      term.loadAddon(new ImageAddon.ImageAddon());
      term.open(box);
      window.terms.push(term);
      const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
      return new Promise((done) => term.write(bytes, done));
    }));
  }, { data, cols: COLS, rows: ROWS });

  // measure(i): the lit-pixel counts of terminal i, from a screenshot of what chromium shows.
  const measure = async (i) => {
    const screen = await page.locator(`#t${i} .xterm-screen`);
    const png = await screen.screenshot();
    return page.evaluate(async ({ png, cols, rows, bg }) => {
      const img = new Image();
      img.src = `data:image/png;base64,${png}`;
      await img.decode();
      const canvas = document.createElement('canvas');
      canvas.width = img.width;
      canvas.height = img.height;
      const ctx = canvas.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const { data } = ctx.getImageData(0, 0, img.width, img.height);
      const cw = img.width / cols;
      const ch = img.height / rows;
      // lit(x0, y0, x1, y1): pixels of the cell rectangle [x0, x1) x [y0, y1) that differ from the background.
      const lit = (x0, y0, x1, y1) => {
        let n = 0;
        for (let y = Math.round(y0 * ch); y < Math.round(y1 * ch); ++y) {
          for (let x = Math.round(x0 * cw); x < Math.round(x1 * cw); ++x) {
            const p = (y * img.width + x) * 4;
            if (Math.max(...[0, 1, 2].map((c) => Math.abs(data[p + c] - bg[c]))) > 40) ++n;
          }
        }
        return n;
      };
      const inside = lit(0, 0, 12, 12);
      const textCells = [];
      for (let r = 0; r < rows; ++r) textCells.push(lit(15, r, 16, r + 1));
      return {
        cell: `${cw.toFixed(2)}x${ch.toFixed(2)}`,
        area: Math.round(12 * cw) * Math.round(12 * ch),
        inside,
        around: lit(0, 0, 15, rows) - inside,
        gap: lit(12, 0, 15, rows),
        text15: textCells.join(','),
        text14: Array.from({ length: rows }, (_, r) => lit(14, r, 15, r + 1)).join(','),
      };
    }, { png: png.toString('base64'), cols: COLS, rows: ROWS, bg: BACKGROUND });
  };

  // The picture is decoded asynchronously: wait until the first terminal shows it (or 10 s pass), then a
  // little longer, so that every terminal had the same time to draw.
  const start = Date.now();
  while (Date.now() - start < 10000 && (await measure(0)).inside === 0) await page.waitForTimeout(100);
  await page.waitForTimeout(500);
  for (let i = 0; i < outputs.length; ++i) {
    const m = await measure(i);
    console.log(`${basename(outputs[i])} ${Object.entries(m).map(([k, v]) => `${k}=${v}`).join(' ')}`);
  }
  if (shot) writeFileSync(shot, await page.locator('#t0').screenshot());
} finally {
  await browser.close();
}
