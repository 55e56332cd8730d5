// The interactive chart page: one graph of the charting library per panel, fed at load and
// after every zoom or pan with the per-pixel-column first, lowest, highest and last point of
// each line over the visible bars, so the library is never handed more than four points a
// column and a million bars draw as fast as a thousand. A long line comes with an overview,
// its reduction to the columns of a wide panel, which is drawn as soon as this script runs;
// the lines' values follow the script in the page, and once the browser has read them the
// panels are drawn again from every bar. Axis numbers and time marks follow the
// rules of the SVG writer (AxisNumbers.cpp, TimeAxis.cpp); the page test compares the two.
(function () {
  "use strict";
  var data = JSON.parse(document.getElementById("chart-data").textContent);
  var bars = data.bars;

  // ---- The bars, decoded from base64 little-endian arrays ----
  var littleEndian = new Uint8Array(new Uint16Array([1]).buffer)[0] === 1;
  function decode(text, Type) {
    var bytes;
    if (Uint8Array.fromBase64) {
      bytes = Uint8Array.fromBase64(text);
    } else {
      var chars = atob(text);
      bytes = new Uint8Array(chars.length);
      for (var i = 0; i < chars.length; ++i) bytes[i] = chars.charCodeAt(i);
    }
    if (littleEndian || Type.BYTES_PER_ELEMENT === 1) return new Type(bytes.buffer);
    var view = new DataView(bytes.buffer);
    var size = Type.BYTES_PER_ELEMENT;
    var read = {Float64Array: view.getFloat64, Float32Array: view.getFloat32,
                Int32Array: view.getInt32, Int16Array: view.getInt16}[Type.name];
    var out = new Type(bytes.length / size);
    for (var k = 0; k < out.length; ++k) out[k] = read.call(view, k * size, true);
    return out;
  }
  // Seconds since 1970 UTC per bar, or null when the bars have no times.
  var times = null;
  if (data.times && data.times.seconds) {
    times = decode(data.times.seconds, Float64Array);
  } else if (data.times) {
    var widths = {1: Int8Array, 2: Int16Array, 4: Int32Array};
    var deltas = data.times.deltas ? decode(data.times.deltas, widths[data.times.width]) : null;
    times = new Float64Array(bars);
    times[0] = data.times.start;
    for (var b = 1; b < bars; ++b) {
      times[b] = times[b - 1] + (deltas ? deltas[b - 1] * data.times.unit : data.times.step);
    }
  }

  // ---- Numbers: axis labels as the SVG writes them, values in their shortest exact form ----
  var PREFIXES = ["q", "r", "y", "z", "a", "f", "p", "n", "u", "m", "",
                  "k", "M", "G", "T", "P", "E", "Z", "Y", "R", "Q"];
  var UNIT_PREFIX = 10;
  // Commas between groups of three integer digits; a number in exponent form stays as it is.
  function grouped(text) {
    if (/e/.test(text)) return text;
    var sign = text.charAt(0) === "-" ? "-" : "";
    var digits = sign ? text.slice(1) : text;
    var point = digits.indexOf(".");
    var whole = point < 0 ? digits : digits.slice(0, point);
    var rest = point < 0 ? "" : digits.slice(point);
    return sign + whole.replace(/\B(?=(\d{3})+$)/g, ",") + rest;
  }
  function decimals(step) {
    return Math.max(0, -Math.floor(Math.log10(step) + 1e-9));
  }
  function fixedGrouped(value, places) {
    var text = value.toFixed(places);
    if (/^-?[0.]*$/.test(text)) text = text.replace("-", "");
    return grouped(text);
  }
  function roundTicks(low, high, wanted) {
    var rough = (high - low) / wanted;
    var magnitude = Math.pow(10, Math.floor(Math.log10(rough)));
    var step = 10 * magnitude;
    var factors = [1, 2, 5];
    for (var f = 0; f < factors.length; ++f) {
      if (factors[f] * magnitude >= rough) { step = factors[f] * magnitude; break; }
    }
    var values = [];
    var slack = 1e-9;
    for (var k = Math.ceil(low / step - slack); k <= high / step + slack; ++k) {
      values.push(Math.abs(k) < 0.5 ? 0 : k * step);
    }
    return {step: step, values: values};
  }
  function axisLabels(ticks, step) {
    var largest = 0;
    ticks.forEach(function (tick) { largest = Math.max(largest, Math.abs(tick)); });
    var prefix = UNIT_PREFIX;
    if (largest >= 1e6 || step < 1e-6) {
      var reference = largest > 0 ? largest : step;
      prefix += Math.floor(Math.log10(reference) / 3);
      prefix = Math.min(Math.max(prefix, 0), PREFIXES.length - 1);
    }
    var scale = Math.pow(1000, prefix - UNIT_PREFIX);
    return ticks.map(function (tick) {
      return tick === 0 ? "0" : fixedGrouped(tick / scale, decimals(step / scale)) + PREFIXES[prefix];
    });
  }
  // The fewest significant digits that read back as the same single; lines hold only finite
  // values, and NaN where the bar has none.
  function valueText(value) {
    for (var digits = 1; digits < 9; ++digits) {
      var text = value.toPrecision(digits);
      if (Math.fround(Number(text)) === value) return grouped(String(Number(text)));
    }
    return grouped(String(Number(value.toPrecision(9))));
  }

  // ---- Times: the UTC calendar and clock, which is the clock the bars' labels show ----
  var MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun",
                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
  // Year, month (1-12) and day of a count of days since 1970-01-01, in the proleptic
  // Gregorian calendar.
  function civilFromDays(days) {
    var z = days + 719468;
    var era = Math.floor(z / 146097);
    var doe = z - era * 146097;
    var yoe = Math.floor((doe - Math.floor(doe / 1460) + Math.floor(doe / 36524) -
                          Math.floor(doe / 146096)) / 365);
    var doy = doe - (365 * yoe + Math.floor(yoe / 4) - Math.floor(yoe / 100));
    var mp = Math.floor((5 * doy + 2) / 153);
    var month = mp < 10 ? mp + 3 : mp - 9;
    return {year: yoe + era * 400 + (month <= 2 ? 1 : 0), month: month,
            day: doy - Math.floor((153 * mp + 2) / 5) + 1};
  }
  function civil(time) {
    var days = Math.floor(time / 86400);
    var c = civilFromDays(days);
    c.second = time - days * 86400;
    return c;
  }
  function two(n) { return (n < 10 ? "0" : "") + n; }
  function yearText(year) {
    var digits = String(Math.abs(year));
    while (digits.length < 4) digits = "0" + digits;
    return (year < 0 ? "-" : "") + digits;
  }
  // A bar's label as the CSV output writes it.
  function barLabel(bar) {
    if (!times) return "Bar " + bar;
    var c = civil(times[bar]);
    var clock = two(Math.floor(c.second / 3600)) + ":" + two(Math.floor(c.second / 60) % 60) +
                ":" + two(c.second % 60);
    if (data.clockOnly) return clock;
    var year = yearText(c.year);
    if (data.dateLabel === "year") return year;
    if (data.dateLabel === "quarter") return year + "Q" + Math.ceil(c.month / 3);
    if (data.dateLabel === "month") return year + "-" + two(c.month);
    var text = year + "-" + two(c.month) + "-" + two(c.day);
    return (data.timesOfDay ? text + " " + clock : text) + data.mark;
  }

  // The time axis: the finest period with one mark per 100 pixels or fewer.
  var CLOCK_STEPS = [1, 5, 15, 30, 60, 300, 900, 1800, 3600, 10800, 21600, 43200, 86400];
  var MARK_SPACING = 100;
  var CHAR_WIDTH = 7;
  var LABEL_GAP = 12;
  var X_LABEL_BOX = 90;
  // The day number of a date, the inverse of civilFromDays.
  function daysFromCivil(year, month, day) {
    var y = month <= 2 ? year - 1 : year;
    var era = Math.floor(y / 400);
    var yoe = y - era * 400;
    var doy = Math.floor((153 * (month > 2 ? month - 3 : month + 9) + 2) / 5) + day - 1;
    return era * 146097 + yoe * 365 + Math.floor(yoe / 4) - Math.floor(yoe / 100) + doy - 719468;
  }
  // The number of the period a time lies in, and the time its period number k starts at.
  function key(period, time) {
    if (period.seconds) return Math.floor(time / period.seconds);
    var c = civil(time);
    if (period.months) return Math.floor((c.year * 12 + c.month - 1) / period.months);
    return Math.floor(c.year / period.years);
  }
  function periodStart(period, k) {
    if (period.seconds) return k * period.seconds;
    var months = period.months ? k * period.months : k * period.years * 12;
    var year = Math.floor(months / 12);
    return daysFromCivil(year, months - year * 12 + 1, 1) * 86400;
  }
  function rank(before, at) {
    var a = civil(times[before]), b = civil(times[at]);
    if (a.year !== b.year) return 3;
    if (a.month !== b.month) return 2;
    return a.day !== b.day ? 1 : 0;
  }
  // The bars from first to last that begin a new period, or null when more than `most` do.
  // The bars run oldest first, so the next is found by halving, not by reading every bar.
  function boundaries(period, first, last, most) {
    var marks = [];
    var bar = first;
    for (var k = key(period, times[first]); ; k = key(period, times[bar])) {
      var start = periodStart(period, k + 1);
      var low = bar + 1, high = last + 1;
      while (low < high) {
        var mid = (low + high) >> 1;
        if (times[mid] < start) low = mid + 1; else high = mid;
      }
      if (low > last) return marks;
      if (marks.length === most) return null;
      marks.push(low);
      bar = low;
    }
  }
  function choosePeriod(first, last, most) {
    var marks;
    for (var s = 0; s < CLOCK_STEPS.length; ++s) {
      marks = boundaries({seconds: CLOCK_STEPS[s]}, first, last, most);
      if (marks) return {marks: marks, seconds: CLOCK_STEPS[s] < 60};
    }
    var months = [1, 3];
    for (var m = 0; m < months.length; ++m) {
      marks = boundaries({months: months[m]}, first, last, most);
      if (marks) return {marks: marks, seconds: false};
    }
    for (var years = 1; ; years *= 10) {
      var factors = [1, 2, 5];
      for (var f = 0; f < factors.length; ++f) {
        marks = boundaries({years: years * factors[f]}, first, last, most);
        if (marks) return {marks: marks, seconds: false};
      }
    }
  }
  function timeLabel(bar, r, seconds) {
    var c = civil(times[bar]);
    if (r === 3) return String(c.year);
    if (r === 2) return MONTHS[c.month - 1];
    if (r === 1) return MONTHS[c.month - 1] + " " + c.day;
    var clock = two(Math.floor(c.second / 3600)) + ":" + two(Math.floor(c.second / 60) % 60);
    return (seconds ? clock + ":" + two(c.second % 60) : clock) + data.mark;
  }
  function barNumberTicks(low, high, most) {
    var first = Math.max(0, Math.ceil(low)), last = Math.min(bars - 1, Math.floor(high));
    var round = roundTicks(first, Math.max(last, first + 1), most);
    if (round.step < 1) {
      round = {step: 1, values: []};
      for (var b = first; b <= last; ++b) round.values.push(b);
    }
    var labels = axisLabels(round.values, round.step);
    return round.values.map(function (v, k) { return {v: v, label: labels[k]}; });
  }
  function timeTicks(low, high, pixels) {
    var most = Math.max(1, Math.floor(pixels / MARK_SPACING));
    var first = Math.max(0, Math.ceil(low)), last = Math.min(bars - 1, Math.floor(high));
    if (!times) return barNumberTicks(low, high, most);
    if (last < first) return [];
    var chosen = last > first ? choosePeriod(first, last, most) : {marks: []};
    // Within one period the first bar is named by its day, or by its clock.
    if (chosen.marks.length === 0) {
      return [{v: first, label: timeLabel(first, data.timesOfDay ? 0 : 1, true)}];
    }
    var pixelsPerBar = pixels / Math.max(high - low, 1e-9);
    // The library centres each label in a box of its own width, which it keeps within the
    // graph: a label near the right end stands further left than its mark.
    function extent(bar, label) {
      var centre = Math.min((bar - low) * pixelsPerBar, pixels - X_LABEL_BOX / 2);
      var half = label.length * CHAR_WIDTH / 2;
      return [centre - half, centre + half];
    }
    var ticks = [];
    var ranks = [];
    var extents = [];
    chosen.marks.forEach(function (bar) {
      var r = rank(bar - 1, bar);
      var label = timeLabel(bar, r, chosen.seconds);
      var at = extent(bar, label);
      function crowds() {
        return ticks.length > 0 && extents[extents.length - 1][1] + LABEL_GAP > at[0];
      }
      while (crowds() && r > ranks[ranks.length - 1]) { ticks.pop(); ranks.pop(); extents.pop(); }
      if (!crowds()) { ticks.push({v: bar, label: label}); ranks.push(r); extents.push(at); }
    });
    return ticks;
  }

  // ---- The series, and their reduction to the visible pixel columns ----
  var VALUE_TICKS = 6;
  // Whether a line has any value: NaN, the only value that differs from itself, marks a gap.
  function hasNumber(values) {
    for (var i = 0; i < values.length; ++i) {
      if (values[i] === values[i]) return true;
    }
    return false;
  }
  var panels = data.panels.map(function (panel) {
    return panel.map(function (series) {
      var overview = series.overview ? {bars: decode(series.overview.bars, Int32Array),
                                        values: decode(series.overview.values, Float32Array)}
                                     : null;
      return {name: series.name, colour: series.colour, dashes: series.dashes,
              markers: series.markers, values: null, overview: overview,
              points: series.points || [],
              hasValues: series.markers ? series.points.length > 0
                                        : overview !== null && hasNumber(overview.values)};
    });
  });
  // The lines' values, which the page holds after this script.
  function readValues() {
    var all = JSON.parse(document.getElementById("chart-values").textContent);
    var next = 0;
    panels.forEach(function (panel) {
      panel.forEach(function (series) {
        var text = all[next++];
        if (text === null) return;
        series.values = decode(text, Float32Array);
        series.hasValues = hasNumber(series.values);
      });
    });
  }
  // Per series, as bar and value pairs: the points kept in the window [low, high] over
  // `columns` columns, each column's first, lowest, highest and last in order (ReduceToColumns
  // of the SVG writer), and a NaN between two kept bars that a gap lies between, to break the
  // line. The points are (bars[i], values[i]), every bar when `bars` is null; a bar written
  // complemented (~bar) follows a break, and a NaN value is a gap.
  function reduce(pointBars, values, low, high, columns, rows) {
    var firstBar = Math.max(0, Math.floor(low)), lastBar = Math.min(bars - 1, Math.ceil(high));
    function barOf(i) {
      var raw = pointBars[i];
      return raw < 0 ? ~raw : raw;
    }
    var i = firstBar, end = lastBar + 1;
    if (pointBars) {
      var below = 0, above = pointBars.length;
      while (below < above) {
        var mid = (below + above) >> 1;
        if (barOf(mid) < firstBar) below = mid + 1; else above = mid;
      }
      i = below;
      end = pointBars.length;
    }
    var span = high > low ? high - low : 1;
    var gaps = 0;
    var previous = -1, previousGaps = 0;
    var kept = [0, 0, 0, 0], keptGaps = [0, 0, 0, 0];
    // Column c holds the bars from low + c * span / columns on, the last also those beyond.
    for (var c = 0; c < columns && i < end; ++c) {
      var limit = c === columns - 1 ? Infinity : low + (c + 1) * span / columns;
      var f = -1, lo = -1, hi = -1, l = -1, fGaps = 0, loGaps = 0, hiGaps = 0, lGaps = 0;
      var lowest = Infinity, highest = -Infinity;
      for (; i < end; ++i) {
        var bar = i;
        if (pointBars) {
          var raw = pointBars[i];
          bar = raw < 0 ? ~raw : raw;
          if (bar > lastBar) { end = i; break; }
          if (bar >= limit) break;
          if (raw < 0) ++gaps;
        } else if (bar >= limit) {
          break;
        }
        var y = values[i];
        if (y !== y) { ++gaps; continue; }
        if (f < 0) { f = i; fGaps = gaps; }
        if (y < lowest) { lowest = y; lo = i; loGaps = gaps; }
        if (y > highest) { highest = y; hi = i; hiGaps = gaps; }
        l = i; lGaps = gaps;
      }
      if (f < 0) continue;
      kept[0] = f; kept[1] = lo; kept[2] = hi; kept[3] = l;
      keptGaps[0] = fGaps; keptGaps[1] = loGaps; keptGaps[2] = hiGaps; keptGaps[3] = lGaps;
      // The four in order: a few swaps.
      for (var a = 1; a < 4; ++a) {
        for (var b = a; b > 0 && kept[b] < kept[b - 1]; --b) {
          var t = kept[b]; kept[b] = kept[b - 1]; kept[b - 1] = t;
          var g = keptGaps[b]; keptGaps[b] = keptGaps[b - 1]; keptGaps[b - 1] = g;
        }
      }
      for (var k = 0; k < 4; ++k) {
        if (k > 0 && kept[k] === kept[k - 1]) continue;
        var at = pointBars ? barOf(kept[k]) : kept[k];
        if (previous >= 0 && keptGaps[k] !== previousGaps) rows.push(previous + 0.5, NaN);
        rows.push(at, values[kept[k]]);
        previous = at;
        previousGaps = keptGaps[k];
      }
    }
  }
  // The library's rows for one panel: bar, then one value per series (null where the series
  // keeps no point, NaN where its line breaks), and the range its y axis spans.
  function panelRows(panel, low, high, columns) {
    var kept = panel.map(function (series) {
      var rows = [];
      if (series.values) {
        reduce(null, series.values, low, high, columns, rows);
      } else if (series.overview) {
        reduce(series.overview.bars, series.overview.values, low, high, columns, rows);
      } else {
        series.points.forEach(function (p) { if (p[0] >= low && p[0] <= high) rows.push(p[0], p[1]); });
      }
      return rows;
    });
    var at = panel.map(function () { return 0; });
    var out = [];
    var yLow = Infinity, yHigh = -Infinity;
    function emptyRow(x) {
      var row = [x];
      for (var s = 0; s < panel.length; ++s) row.push(null);
      return row;
    }
    // Rows at the first and last bar keep the whole span open to panning.
    out.push(emptyRow(0));
    for (;;) {
      var x = Infinity;
      for (var s = 0; s < panel.length; ++s) {
        if (at[s] < kept[s].length) x = Math.min(x, kept[s][at[s]]);
      }
      if (x === Infinity) break;
      var row = [x];
      for (var k = 0; k < panel.length; ++k) {
        if (at[k] < kept[k].length && kept[k][at[k]] === x) {
          var y = kept[k][at[k] + 1];
          row.push(y);
          if (y < yLow) yLow = y;
          if (y > yHigh) yHigh = y;
          at[k] += 2;
        } else {
          row.push(null);
        }
      }
      if (x === out[out.length - 1][0]) out[out.length - 1] = row; else out.push(row);
    }
    if (bars > 1 && out[out.length - 1][0] !== bars - 1) out.push(emptyRow(bars - 1));
    if (yLow > yHigh) return {rows: out, range: [0, 1]};
    var pad = yHigh > yLow ? (yHigh - yLow) * 0.05 : Math.max(Math.abs(yLow) * 0.05, 1);
    return {rows: out, range: [yLow - pad, yHigh + pad]};
  }

  // ---- The page ----
  var container = document.getElementById("panels");
  function fitTitle() {
    var heading = document.querySelector("h1");
    var full = heading.getAttribute("title");
    heading.textContent = full;
    var characters = Array.from(full);
    for (var keep = characters.length - 1; heading.scrollWidth > heading.clientWidth && keep > 8; --keep) {
      var head = Math.floor((keep - 1) / 2);
      heading.textContent = characters.slice(0, head).join("") + "\u2026" +
                            characters.slice(characters.length - (keep - 1 - head)).join("");
    }
  }
  fitTitle();
  window.addEventListener("resize", fitTitle);
  if (bars === 0) {
    var empty = document.createElement("p");
    empty.className = "empty";
    empty.textContent = "The file has no bars: there is nothing to draw.";
    container.append(empty);
    document.body.dataset.firstDrawMs = String(performance.now());
    return;
  }

  var graphs = [];
  var legends = [];
  function swatch(series) {
    var key = document.createElement("span");
    key.className = "key";
    key.style.borderTopColor = series.colour;
    key.style.borderTopStyle = series.dashes.length ? "dashed" : "solid";
    return key;
  }
  function showLegends(bar) {
    legends.forEach(function (legend, k) {
      legend.when.textContent = bar === null ? "" : barLabel(bar);
      panels[k].forEach(function (series, s) {
        var text = "";
        var value = bar !== null && series.values ? series.values[bar] : NaN;
        if (value === value) text = ": " + valueText(value);
        legend.values[s].textContent = series.hasValues ? text : " (no values)";
      });
    });
  }
  // The window of bars shown. The library marks no tick at its right edge, so a window that
  // ends at the last bar ends just after it, and the last bar can have its mark.
  function shown(low, high) {
    return bars === 1 ? [-1, 1] : [low, high >= bars - 1 ? bars - 1 + 1e-9 * bars : high];
  }
  var window_ = shown(0, bars - 1);
  function columnsOf(graph, plot) {
    return Math.max(1, Math.floor(graph ? graph.getArea().w : plot.clientWidth - 100));
  }
  // Every graph shows the same bars; each is handed its reduction of them.
  function refresh(low, high) {
    var began = performance.now();
    window_ = shown(low, high);
    graphs.forEach(function (graph, k) {
      var reduced = panelRows(panels[k], window_[0], window_[1], columnsOf(graph, null));
      graph.updateOptions({file: reduced.rows, dateWindow: window_, valueRange: reduced.range});
    });
    document.body.dataset.lastRedrawMs = String(performance.now() - began);
  }
  // A pan moves one graph; where it ends, every graph is handed the bars it now shows.
  var interaction = Object.assign({}, Dygraph.defaultInteractionModel, {
    mousedown: function (event, graph, context) {
      Dygraph.defaultInteractionModel.mousedown(event, graph, context);
      if (context.isPanning) {
        document.addEventListener("mouseup", function () {
          var range = graph.xAxisRange();
          refresh(range[0], range[1]);
        }, {once: true});
      }
    }
  });
  // Lines stroked a few dozen points at a time: a browser drawing without a graphics processor
  // fills one long path of many columns' rises and falls far more slowly than many short ones,
  // and round ends make the joins look as one path's would. A dash pattern runs on across the
  // pieces; a point that stands alone between gaps is drawn as a dot.
  var STROKE_POINTS = 32;
  function plotLine(e) {
    var context = e.drawingContext;
    var dashes = e.dygraph.getOption("strokePattern", e.setName) || [];
    context.save();
    context.strokeStyle = e.color;
    context.fillStyle = e.color;
    context.lineWidth = e.strokeWidth;
    context.lineJoin = "round";
    context.lineCap = "round";
    context.setLineDash(dashes);
    var length = 0, count = 0;
    var last = null, alone = null;
    function dot(p) {
      context.beginPath();
      context.arc(p.canvasx, p.canvasy, e.strokeWidth, 0, 2 * Math.PI);
      context.fill();
    }
    context.beginPath();
    e.points.forEach(function (p) {
      if (p.yval === null) return;
      if (p.canvasy !== p.canvasy) {
        if (alone) dot(alone);
        last = alone = null;
        return;
      }
      if (!last) {
        context.moveTo(p.canvasx, p.canvasy);
        last = alone = p;
        return;
      }
      context.lineTo(p.canvasx, p.canvasy);
      length += Math.hypot(p.canvasx - last.canvasx, p.canvasy - last.canvasy);
      last = p;
      alone = null;
      if (++count % STROKE_POINTS === 0) {
        context.stroke();
        context.lineDashOffset = length;
        context.beginPath();
        context.moveTo(p.canvasx, p.canvasy);
      }
    });
    context.stroke();
    if (alone) dot(alone);
    context.restore();
  }
  // The panels share the window's height, the price panel twice a lower one's, down to a
  // least height each that keeps a panel readable; only beyond that does the page scroll.
  var PRICE_LEAST = 200;
  var LOWER_LEAST = 100;
  var plots = [];
  function fitHeights() {
    var taken = 0;
    plots.forEach(function (plot) { taken += plot.getBoundingClientRect().height; });
    // What the page holds beside the panels ends with the help line and its margin, which the
    // body's margin takes in.
    var help = document.querySelector("p.help");
    var margin = Math.max(parseFloat(getComputedStyle(help).marginBottom),
                          parseFloat(getComputedStyle(document.body).marginBottom));
    var around = help.getBoundingClientRect().bottom + window.scrollY + margin - taken;
    var share = (window.innerHeight - around) / (plots.length + 1);
    plots.forEach(function (plot, k) {
      var height = k === 0 ? Math.max(PRICE_LEAST, 2 * share) : Math.max(LOWER_LEAST, share);
      plot.style.height = Math.floor(height) + "px";
    });
  }
  var highlighting = false;
  function draw() {
    panels.forEach(function (panel) {
      var legend = document.createElement("div");
      legend.className = "legend";
      var when = document.createElement("span");
      when.className = "when";
      legend.append(when);
      var values = panel.map(function (series) {
        var entry = document.createElement("span");
        entry.className = "entry";
        var name = document.createElement("span");
        name.textContent = series.name;
        var value = document.createElement("span");
        entry.append(swatch(series), name, value);
        legend.append(entry);
        return value;
      });
      legends.push({when: when, values: values});
      var plot = document.createElement("div");
      plot.className = "plot";
      container.append(legend, plot);
      plots.push(plot);
    });
    fitHeights();
    panels.forEach(function (panel, k) {
      var plot = plots[k];
      var last = k === panels.length - 1;
      var reduced = panelRows(panel, window_[0], window_[1], columnsOf(null, plot));
      var options = {};
      var labels = ["bar"];
      panel.forEach(function (series, s) {
        // The library keys its options by label: plain labels of its own, whatever the names.
        labels.push("s" + s);
        options["s" + s] = series.markers
            ? {strokeWidth: 0, drawPoints: true, pointSize: 4}
            : {strokeWidth: 1.5, strokePattern: series.dashes.length ? series.dashes : null,
               drawPoints: bars === 1, pointSize: 3,
               plotter: bars === 1 ? Dygraph.Plotters.linePlotter : plotLine};
      });
      var graph = new Dygraph(plot, reduced.rows, {
        labels: labels,
        colors: panel.map(function (series) { return series.colour; }),
        series: options,
        connectSeparatedPoints: true,
          legend: "never",
        valueRange: reduced.range,
        dateWindow: window_,
        axisLabelFontSize: 12,
        xRangePad: 0,
        interactionModel: interaction,
        axes: {
          x: {ticker: function (low, high, pixels) { return timeTicks(low, high, pixels); },
              drawAxis: last, axisLabelWidth: X_LABEL_BOX},
          y: {ticker: function (low, high) {
                var round = roundTicks(low, high, VALUE_TICKS);
                var texts = axisLabels(round.values, round.step);
                return round.values.map(function (v, i) { return {v: v, label: texts[i]}; });
              },
              axisLabelWidth: 80}
        },
        zoomCallback: function (low, high) {
          refresh(low, high);
        },
        highlightCallback: function (event, x) {
          var bar = Math.min(bars - 1, Math.max(0, Math.round(x)));
          showLegends(bar);
          if (highlighting) return;
          highlighting = true;
          graphs.forEach(function (other) {
            if (other === graph) return;
            var rows = other.numRows();
            var lowRow = 0, highRow = rows - 1;
            while (lowRow < highRow) {
              var mid = (lowRow + highRow) >> 1;
              if (other.getValue(mid, 0) < x) lowRow = mid + 1; else highRow = mid;
            }
            other.setSelection(lowRow);
          });
          highlighting = false;
        },
        unhighlightCallback: function () {
          showLegends(null);
          graphs.forEach(function (other) { if (other !== graph) other.clearSelection(); });
        },
        plugins: [new Dygraph.Plugins.Crosshair({direction: "vertical"})]
      });
      graphs.push(graph);
    });
    showLegends(null);
    window.addEventListener("resize", function () {
      fitHeights();
      graphs.forEach(function (graph) { graph.resize(); });
      refresh(window_[0], window_[1]);
    });
  }
  // Milliseconds from the start of navigation, read by the page benchmark: the first draw,
  // and the draw from every bar.
  var early = panels.every(function (panel) {
    return panel.every(function (series) { return series.markers || series.overview; });
  });
  if (early) {
    draw();
    document.body.dataset.firstDrawMs = String(performance.now());
  }
  document.addEventListener("DOMContentLoaded", function () {
    readValues();
    if (early) {
      refresh(window_[0], window_[1]);
    } else {
      draw();
      document.body.dataset.firstDrawMs = String(performance.now());
    }
    document.body.dataset.everyBarDrawnMs = String(performance.now());
  });
})();
