// The browser game's figures against their goals, gathered by the cases of site.test.mjs and
// printed as one table at the end of the run, also written as Markdown to BARBERSHOP_FIGURES
// (scripts/web-test: build-web/web-figures.md). A figure whose case failed reads "not measured".
// The goals are what the run is read against, never asserted: timings vary with the machine.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const MB = 1e6;

// The native logic frame with `customers` in the shop, timed as the page times it
// (bench/CustomerBench.cpp's BM_GameLogicFrameInBatches): {median_us, p10_us, p90_us}, from the
// bench binary at BARBERSHOP_BENCH; null without one.
export function measureNativeLogicFrame(customers) {
  const binary = process.env.BARBERSHOP_BENCH;
  if (!binary) return null;
  const folder = mkdtempSync(join(tmpdir(), 'barbershop-bench-'));
  try {
    const out = join(folder, 'bench.json');
    const run = spawnSync(
      binary,
      [
        `--benchmark_filter=^BM_GameLogicFrameInBatches/${customers}/`,
        `--benchmark_out=${out}`,
        '--benchmark_out_format=json',
      ],
      { stdio: ['ignore', 'ignore', 'inherit'] },
    );
    if (run.status !== 0) return null;
    const [row] = JSON.parse(readFileSync(out, 'utf8')).benchmarks;
    return row && !row.error_occurred ? row : null;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

// The middle one of `values` (the lower of the two middle ones for an even count).
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

const ms = (value) => `${Math.round(value)} ms`;
const megabytes = (value) => `${(value / MB).toFixed(2)} MB`;
const micros = (value) => `${value.toFixed(1)} us`;
const times = (value) => `${value.toFixed(2)} x`;

// A side's logic frame over its rounds: the median of the rounds' medians, then each round's
// median and the frames' 10th to 90th percentiles (the rounds' medians of them).
function logicText(rounds) {
  const each = rounds.map((r) => r.median_us.toFixed(1)).join(' ');
  const low = median(rounds.map((r) => r.p10_us)).toFixed(1);
  const high = median(rounds.map((r) => r.p90_us)).toFixed(1);
  const middle = micros(median(rounds.map((r) => r.median_us)));
  return `${middle} (rounds ${each}; p10-p90 ${low}-${high})`;
}

export class Figures {
  constructor() {
    this.values = {};
    this.logicRounds = [];
  }

  set(name, value) {
    this.values[name] = value;
  }

  // One round of the logic frame: the page's and the native one, measured one after the other.
  addLogicRound(web, native) {
    this.logicRounds.push({ web, native });
  }

  // Rows of [figure, goal, measured, ratio of measured to goal].
  rows() {
    const v = this.values;
    const row = (figure, goal, goalText, measured, format) =>
      measured == null
        ? [figure, goalText, 'not measured', '']
        : [figure, goalText, format(measured), (measured / goal).toFixed(2)];
    const rounds = this.logicRounds.filter((r) => r.web && r.native);
    const ratios = rounds.map((r) => r.web.median_us / r.native.median_us);
    const side = (name) => (rounds.length ? logicText(rounds.map((r) => r[name])) : 'not measured');
    return [
      row('first drawn frame after navigation start', 1500, '<= 1500 ms', v.firstFrameMs, ms),
      row('bytes of a first visit, as sent (gzip)', 1.5 * MB, '<= 1.50 MB', v.sentBytes, megabytes),
      row('bytes of a first visit, unpacked', 4 * MB, '<= 4.00 MB', v.unpackedBytes, megabytes),
      ['game logic per frame at 200 customers, browser', '', side('web'), ''],
      ['game logic per frame at 200 customers, native', '', side('native'), ''],
      row(
        'game logic per frame, browser over native',
        2,
        '<= 2.00 x',
        rounds.length ? median(ratios) : null,
        (value) => `${times(value)} (rounds ${ratios.map((r) => r.toFixed(2)).join(' ')})`,
      ),
    ];
  }

  report() {
    const header = ['figure', 'goal', 'measured', 'ratio'];
    const rows = this.rows();
    const widths = header.map((h, i) => Math.max(h.length, ...rows.map((r) => r[i].length)));
    const line = (cells) => cells.map((c, i) => c.padEnd(widths[i])).join('  ');
    console.log(['', line(header), ...rows.map(line)].join('\n'));
    const file = process.env.BARBERSHOP_FIGURES;
    if (!file) return;
    const cells = (r) => `| ${r.join(' | ')} |`;
    const markdown = [
      '# The browser game\'s figures',
      '',
      'Measured by `make web-test` (scripts/web-test): the site served locally, headless Chromium',
      'with software WebGL (SwiftShader), a 390x844 screen at 2 device pixels per CSS pixel.',
      'The logic frame: the page and the native benchmark take turns, after a first round of each',
      'left out; both time the same crowd in runs of frames, each run timed as a whole',
      '(StressShop::TimeFrames).',
      '',
      cells(header),
      cells(header.map(() => '---')),
      ...rows.map(cells),
      '',
    ].join('\n');
    writeFileSync(file, markdown);
  }
}
