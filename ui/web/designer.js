'use strict';
// The designer below the windows: a valve and a stage in boxes and sliders, the design from the
// module (ui/web/designer.cpp) drawn in the next frame. Every figure and picture is the
// module's, the companion's own arithmetic; this script only lays out, reads boxes and files,
// and keeps the design in the address's fragment. Nothing leaves the machine, nothing is stored.
(() => {
    const root = document.getElementById('designer');
    const encoder = new TextEncoder();
    const decoder = new TextDecoder('utf-8');
    const parts = { figures: 0, characteristics: 1, load: 2, bias: 3, loadTable: 4, biasTable: 5 };
    let program = null;

    const separatorOf = () => {
        const found = new Intl.NumberFormat(navigator.language).formatToParts(1.5)
            .find((part) => part.type === 'decimal');
        return found ? found.value : '.';
    };
    // Asked when the designer starts: the browser's first look at its locale data takes longer
    // than the whole first panel, which does not need it.
    let separator = '.';
    const shown = (value, digits = 4) => {
        if (value === null || !Number.isFinite(value))
            return '—';
        return Number(value.toPrecision(digits)).toString().replace('.', separator)
            .replace('-', '−');
    };

    const make = (tag, attributes = {}, ...children) => {
        const element = document.createElement(tag);
        for (const [name, value] of Object.entries(attributes)) {
            if (name === 'text')
                element.textContent = value;
            else if (value !== false && value !== undefined)
                element.setAttribute(name, value === true ? '' : value);
        }
        element.append(...children);
        return element;
    };

    // The boxes: key, caption, slider's range and step, the starting text.
    const boxes = new Map();
    const numberBox = (key, caption, min, max, step, initial) => {
        const id = `designer-${key}`;
        const input = make('input', {
            id, type: 'text', inputmode: 'decimal', autocomplete: 'off', spellcheck: 'false',
            'aria-describedby': `${id}-reason`,
        });
        input.value = initial;
        const slider = make('input', {
            type: 'range', min, max, step, 'aria-label': `${caption}: ползунок`,
            id: `${id}-slider`,
        });
        const reason = make('span', { id: `${id}-reason`, class: 'reason' });
        const row = make('div', { class: 'box' }, make('label', { for: id, text: caption }),
            input, slider, reason);
        input.addEventListener('input', () => schedule());
        slider.addEventListener('input', () => {
            input.value = String(Number(slider.value)).replace('.', separator);
            schedule();
        });
        boxes.set(key, { input, slider, reason, row });
        return row;
    };

    const radio = (name, value, caption, checked) => {
        const id = `designer-${name}-${value}`;
        const input = make('input', { type: 'radio', name: `designer-${name}`, id, value, checked });
        input.addEventListener('change', () => { arrange(); schedule(); });
        return make('span', { class: 'choice' }, input, make('label', { for: id, text: caption }));
    };
    const chosen = (name) => root.querySelector(`input[name="designer-${name}"]:checked`).value;
    const choose = (name, value) => {
        const input = root.querySelector(`input[name="designer-${name}"][value="${value}"]`);
        if (input)
            input.checked = true;
    };

    // A file the browser saves for the user: made here, nothing sent.
    const download = (name, type, content) => {
        const blob = content instanceof Blob ? content : new Blob([content], { type });
        const link = make('a', { href: URL.createObjectURL(blob), download: name });
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 0);
    };
    // A picture drawn at twice its size into a PNG, from its own SVG text.
    const png = (svg, name) => {
        const image = new Image();
        image.onload = () => {
            const canvas = document.createElement('canvas');
            canvas.width = image.naturalWidth * 2;
            canvas.height = image.naturalHeight * 2;
            const context = canvas.getContext('2d');
            context.fillStyle = '#fff';
            context.fillRect(0, 0, canvas.width, canvas.height);
            context.drawImage(image, 0, 0, canvas.width, canvas.height);
            canvas.toBlob((blob) => { if (blob) download(name, 'image/png', blob); }, 'image/png');
        };
        image.src = `data:image/svg+xml;base64,${btoa(String.fromCharCode(...encoder.encode(svg)))}`;
    };
    const exports = (place, name, caption, table) => {
        const row = make('div', { class: 'designer-exports' });
        const svgButton = make('button', { type: 'button', text: 'SVG', 'aria-label': `SVG: ${caption}` });
        svgButton.addEventListener('click', () => place.svgText && download(`${name}.svg`, 'image/svg+xml', place.svgText));
        const pngButton = make('button', { type: 'button', text: 'PNG', 'aria-label': `PNG: ${caption}` });
        pngButton.addEventListener('click', () => place.svgText && png(place.svgText, `${name}.png`));
        row.append(svgButton, pngButton);
        if (table !== undefined) {
            const csvButton = make('button', { type: 'button', text: 'Таблица CSV', 'aria-label': `Таблица CSV: ${caption}` });
            csvButton.addEventListener('click', () => {
                finish();
                const text = tables[table];
                if (text)
                    download(`${name}.csv`, 'text/csv', text);
            });
            row.append(csvButton);
        }
        return row;
    };
    const tables = { load: '', bias: '' };

    // The section, built once the windows are there.
    let library;
    let fileInput;
    let curvesStatus;
    // The family the design stands on: its file's name and, for the address, its text
    // compressed (data) or, when that is too long for an address, a checksum of it (sum).
    // loaded says that the module holds this family; a design is never made on another one.
    let curves = { name: null, data: null, sum: null, loaded: false };
    let curvesLoading = false;
    let picture;
    let figures;
    let notes;
    let sweepPictures;
    let leastButtons;
    let transfer;
    let transferNote;
    let projectInput;
    let lastFigures = null;
    // The sweep whose tab is open: drawn within the frame of a change, the other one after it.
    let inSight = 'load';

    const build = (valves) => {
        library = make('select', { id: 'designer-valve', 'aria-label': 'Лампа из библиотеки' });
        for (const valve of valves) {
            const option = make('option', { value: valve.name,
                text: valve.aliases ? `${valve.name} (${valve.aliases})` : valve.name });
            library.append(option);
        }
        library.addEventListener('change', () => schedule());
        fileInput = make('input', { type: 'file', id: 'designer-file', 'aria-label': 'Файл характеристик', accept: '.csv,.txt,.tsv,text/csv,text/plain' });
        fileInput.addEventListener('change', () => {
            if (fileInput.files.length > 0)
                openCurves(fileInput.files[0]);
        });
        curvesStatus = make('p', { id: 'designer-curves-status', class: 'curves-status', role: 'status' });
        const valve = make('fieldset', {},
            make('legend', { text: 'Лампа' }),
            make('div', {}, radio('source', 'library', 'Из библиотеки', true), ' ',
                library),
            make('div', {}, radio('source', 'koren', 'Модель Корена', false)),
            make('div', { id: 'designer-koren', class: 'koren' },
                numberBox('mu', 'mu', 1, 120, 0.1, '98.11'),
                numberBox('ex', 'ex', 1, 2, 0.001, '1.459'),
                numberBox('kg1', 'kg1', 100, 5000, 1, '1734.7'),
                numberBox('kp', 'kp', 10, 1000, 1, '754.39'),
                numberBox('kvb', 'kvb', 0, 2000, 1, '119.9')),
            make('div', {}, radio('source', 'curves', 'Файл характеристик (CSV)', false), ' ',
                fileInput),
            make('p', { class: 'hint', text: 'Файл можно перетащить на этот раздел; он читается здесь же и никуда не отправляется.' }),
            curvesStatus);
        const stage = make('fieldset', {},
            make('legend', { text: 'Каскад' }),
            make('div', {}, radio('kind', 'se', 'Однотактный', true), radio('kind', 'pp', 'Двухтактный', false)),
            numberBox('supply', 'B+, В', 50, 600, 1, '300'),
            make('div', {}, radio('load-kind', 'resistor', 'Резистор в аноде', true),
                radio('load-kind', 'transformer', 'Трансформатор', false)),
            numberBox('load', 'Нагрузка Ra, Ом', 500, 500000, 100, '100k'),
            numberBox('winding', 'Сопротивление обмотки, Ом', 0, 2000, 1, '0'),
            make('div', {}, radio('bias-kind', 'fixed', 'Фиксированное смещение', true),
                radio('bias-kind', 'cathode', 'Катодный резистор', false)),
            numberBox('bias', 'Eg0, В', -150, 0, 0.1, '-1.5'),
            numberBox('cathode', 'Rk, Ом', 10, 10000, 10, '1k5'),
            numberBox('drive', 'Um, В (амплитуда)', 0.1, 100, 0.1, '1'),
            numberBox('mismatch', 'Несовпадение плеч, %', -20, 20, 0.5, '0'));
        picture = make('div', { class: 'designer-picture', id: 'designer-picture' });
        figures = make('dl', { class: 'designer-figures', id: 'designer-figures' });
        notes = make('div', { id: 'designer-notes', class: 'designer-notes', role: 'status' });
        transfer = make('button', { type: 'button', id: 'designer-transfer', text: 'Перенести в окно SE' });
        transfer.addEventListener('click', () => moveToWindow());
        transferNote = make('span', { id: 'designer-transfer-note', role: 'status' });
        const copy = make('button', { type: 'button', id: 'designer-copy', text: 'Копировать строку результатов' });
        copy.addEventListener('click', () => {
            const line = resultsLine();
            if (!line)
                return;
            navigator.clipboard.writeText(line).then(
                () => { transferNote.textContent = 'Строка результатов скопирована'; },
                () => { transferNote.textContent = 'Браузер не дал скопировать строку'; });
        });
        const save = make('button', { type: 'button', id: 'designer-save', text: 'Сохранить проект' });
        save.addEventListener('click', () => saveProject());
        projectInput = make('input', { type: 'file', id: 'designer-project', accept: '.json,application/json',
            'aria-label': 'Файл проекта', hidden: true, tabindex: '-1' });
        projectInput.addEventListener('change', () => {
            if (projectInput.files.length > 0)
                openProject(projectInput.files[0]);
        });
        // Printed from here, the page holds the design alone; else the window that is open.
        const print = make('button', { type: 'button', id: 'designer-print', text: 'Напечатать' });
        print.addEventListener('click', () => {
            document.documentElement.classList.add('printing-designer');
            window.print();
        });
        addEventListener('afterprint', () => document.documentElement.classList.remove('printing-designer'));
        // The print shows both tabs' pictures: the one out of sight is made and drawn now.
        addEventListener('beforeprint', () => {
            finish();
            for (const place of Object.values(sweepPictures))
                drawSvg(place);
        });
        const open = make('button', { type: 'button', id: 'designer-open', text: 'Открыть проект' });
        open.addEventListener('click', () => projectInput.click());
        sweepPictures = {};
        leastButtons = {};
        const tabs = make('div', { role: 'tablist', class: 'tabs', 'aria-label': 'Кг в зависимости' });
        const panels = make('div', {});
        for (const [key, caption, button] of [['load', 'Кг от нагрузки', 'Взять нагрузку наименьшего Кг'],
            ['bias', 'Кг от смещения', 'Взять смещение наименьшего Кг']]) {
            const tab = make('button', { type: 'button', role: 'tab', id: `designer-tab-${key}`,
                'aria-controls': `designer-sweep-${key}`, 'aria-selected': key === 'load' ? 'true' : 'false',
                text: caption });
            const panel = make('div', { role: 'tabpanel', id: `designer-sweep-${key}`,
                'aria-labelledby': tab.id, hidden: key !== 'load' });
            sweepPictures[key] = make('div', { class: 'designer-picture' });
            leastButtons[key] = make('button', { type: 'button', id: `designer-least-${key}`, text: button });
            leastButtons[key].addEventListener('click', () => takeLeast(key));
            panel.append(sweepPictures[key], leastButtons[key],
                exports(sweepPictures[key], `sweep-${key}`, caption, key));
            tab.addEventListener('click', () => {
                for (const other of tabs.querySelectorAll('[role=tab]'))
                    other.setAttribute('aria-selected', String(other === tab));
                for (const other of panels.children)
                    other.hidden = other !== panel;
                inSight = key;
                finish();
                drawSvg(sweepPictures[key]);
            });
            tabs.append(tab);
            panels.append(panel);
        }
        root.append(
            make('h2', { id: 'designer-title', text: 'Каскад по характеристикам лампы' }),
            make('div', { class: 'designer-columns' },
                make('div', { class: 'designer-controls' }, valve, stage),
                make('div', { class: 'designer-results' }, picture,
                    exports(picture, 'characteristics', 'характеристики'), figures, notes,
                    make('div', { class: 'designer-actions' }, transfer, copy, transferNote),
                    make('div', { class: 'designer-actions' }, save, open, projectInput, print),
                    tabs, panels)));
        root.setAttribute('aria-labelledby', 'designer-title');
        root.addEventListener('dragover', (event) => {
            event.preventDefault();
            root.classList.add('dropping');
        });
        root.addEventListener('dragleave', () => root.classList.remove('dropping'));
        root.addEventListener('drop', (event) => {
            event.preventDefault();
            root.classList.remove('dropping');
            const file = event.dataTransfer && event.dataTransfer.files[0];
            if (file)
                openCurves(file);
        });
    };

    // Only the boxes of the choices made are shown.
    const arrange = () => {
        const source = chosen('source');
        root.querySelector('#designer-koren').hidden = source !== 'koren';
        boxes.get('winding').row.hidden = chosen('load-kind') !== 'transformer';
        const cathode = chosen('bias-kind') === 'cathode';
        boxes.get('bias').row.hidden = cathode;
        boxes.get('cathode').row.hidden = !cathode;
        boxes.get('mismatch').row.hidden = chosen('kind') !== 'pp';
        boxes.get('load').row.querySelector('label').textContent =
            chosen('kind') === 'pp' ? 'Нагрузка Raa (анод–анод), Ом' : 'Нагрузка Ra, Ом';
        transfer.textContent = chosen('kind') === 'pp' ? 'Перенести в окно PP' : 'Перенести в окно SE';
    };

    // The design as its fragment's and project's members, each box's text as typed.
    const state = () => {
        const s = {};
        const source = chosen('source');
        if (source === 'library')
            s.valve = library.value;
        else if (source === 'koren')
            for (const key of ['mu', 'ex', 'kg1', 'kp', 'kvb'])
                s[key] = boxes.get(key).input.value;
        else {
            s.curves = curves.name || '';
            if (curves.data)
                s.curves_data = curves.data;
            else if (curves.sum)
                s.curves_sum = curves.sum;
        }
        s.supply = boxes.get('supply').input.value;
        s.load = boxes.get('load').input.value;
        if (chosen('load-kind') === 'transformer') {
            s.transformer = '1';
            s.winding = boxes.get('winding').input.value;
        }
        if (chosen('bias-kind') === 'cathode')
            s.cathode = boxes.get('cathode').input.value;
        else
            s.bias = boxes.get('bias').input.value;
        s.drive = boxes.get('drive').input.value;
        if (chosen('kind') === 'pp') {
            s.push_pull = '1';
            s.mismatch = boxes.get('mismatch').input.value;
        }
        return s;
    };

    const restore = (s) => {
        if (s.valve !== undefined) {
            choose('source', 'library');
            const match = [...library.options].find((o) => o.value.toLowerCase() === String(s.valve).toLowerCase() ||
                o.textContent.toLowerCase().includes(String(s.valve).toLowerCase()));
            if (match)
                library.value = match.value;
        } else if (s.mu !== undefined) {
            choose('source', 'koren');
        } else if (s.curves !== undefined) {
            choose('source', 'curves');
            restoreCurves(s);
        }
        for (const key of ['mu', 'ex', 'kg1', 'kp', 'kvb', 'supply', 'load', 'winding', 'bias',
            'cathode', 'drive', 'mismatch'])
            if (s[key] !== undefined)
                boxes.get(key).input.value = s[key];
        choose('load-kind', s.transformer === '1' ? 'transformer' : 'resistor');
        choose('bias-kind', s.cathode !== undefined ? 'cathode' : 'fixed');
        choose('kind', s.push_pull === '1' ? 'pp' : 'se');
        arrange();
    };

    const fragmentOf = (s) => Object.entries(s)
        .map(([k, v]) => `${encodeURIComponent(k)}=${encodeURIComponent(v)}`).join('&');
    const fromFragment = () => {
        const s = {};
        for (const pair of location.hash.replace(/^#/, '').split('&')) {
            const eq = pair.indexOf('=');
            if (eq > 0)
                s[decodeURIComponent(pair.slice(0, eq))] = decodeURIComponent(pair.slice(eq + 1));
        }
        return s;
    };

    // The module's side.
    const call = (request) => {
        const bytes = encoder.encode(request);
        const pointer = program.harmcalc_designer_buffer(bytes.length);
        new Uint8Array(program.memory.buffer, pointer, bytes.length).set(bytes);
    };
    const part = (index) => {
        const size = program.harmcalc_designer_part_size(index);
        if (size === 0)
            return '';
        return decoder.decode(new Uint8Array(program.memory.buffer,
            program.harmcalc_designer_part(index), size));
    };

    // A change is drawn in the next frame: the pass, its figures, the characteristics and the
    // sweep in sight. The other sweep and the address follow when the browser has time (or at
    // once when they are asked for); designerDrawn says that all of it is done.
    let pending = false;
    let later = null;
    const whenIdle = window.requestIdleCallback
        ? (work) => requestIdleCallback(() => work(), { timeout: 100 })
        : (work) => setTimeout(work, 0);
    const schedule = () => {
        if (curvesLoading)
            root.designerDrawn = false;
        if (pending || program === null || curvesLoading)
            return;
        pending = true;
        root.designerDrawn = false;
        requestAnimationFrame(() => {
            pending = false;
            update();
            whenIdle(finish);
        });
    };

    // A picture is parsed only while its place is shown: a hidden tab's waits for its tab.
    // The page shows a copy of the module's text, read by the HTML parser (three times as fast
    // as an XML document, and inert in a template), with its ids made the place's own: both
    // pictures name their frame's clip "frame". The text itself is kept as the module wrote it,
    // for the exports.
    const putSvg = (place, svg, name) => {
        place.svgText = svg;
        place.svgName = name;
        place.svgDrawn = false;
        if (!svg) {
            place.replaceChildren();
            place.removeAttribute('role');
            place.removeAttribute('aria-label');
            place.svgDrawn = true;
            return;
        }
        if (!place.closest('[hidden]'))
            drawSvg(place);
    };
    const reader = document.createElement('template');
    const drawSvg = (place) => {
        if (place.svgDrawn || !place.svgText)
            return;
        place.svgDrawn = true;
        reader.innerHTML = place.svgText.replace(/^<\?xml[^>]*\?>\s*/, '');
        const element = reader.content.firstElementChild;
        if (!element || element.localName !== 'svg' || element.nextElementSibling) {
            reader.replaceChildren();
            return;
        }
        element.setAttribute('aria-hidden', 'true');
        const scope = `${place.id || place.parentElement.id}-`;
        for (const named of element.querySelectorAll('[id]'))
            named.id = scope + named.id;
        for (const user of element.querySelectorAll('[clip-path]'))
            user.setAttribute('clip-path', user.getAttribute('clip-path').replace('url(#', `url(#${scope}`));
        place.replaceChildren(element);
        reader.replaceChildren();
        place.setAttribute('role', 'img');
        place.setAttribute('aria-label', place.svgName);
    };

    // The figures and notes of a change, put where they differ from those shown.
    let figureItems = [];
    let noteItems = [];
    const figure = (term, value) => figureItems.push([term, value]);
    const note = (kind, text) => noteItems.push([kind, text]);
    const putFigures = () => {
        const rows = figures.children;
        if (rows.length !== figureItems.length ||
            figureItems.some(([term], i) => rows[i].firstChild.textContent !== term)) {
            figures.replaceChildren(...figureItems.map(([term, value]) => make('div', {},
                make('dt', { text: term }), make('dd', { text: value }))));
        } else {
            figureItems.forEach(([, value], i) => {
                const dd = rows[i].lastChild;
                if (dd.textContent !== value)
                    dd.textContent = value;
            });
        }
        const shownNotes = [...notes.children].map((p) => [p.className, p.textContent]);
        if (shownNotes.length !== noteItems.length ||
            noteItems.some(([kind, text], i) => shownNotes[i][0] !== kind || shownNotes[i][1] !== text)) {
            notes.replaceChildren(...noteItems.map(([kind, text]) =>
                make('p', { class: kind || undefined, text })));
        }
    };

    const run = (s, sweeps) => {
        const request = { ...s, sweeps, separator: separator === ',' ? ',' : '.' };
        delete request.curves_data;
        delete request.curves_sum;
        // No name the module's family could answer to, when it is not the one asked for.
        if (request.curves !== undefined && !curves.loaded)
            request.curves = '';
        call(Object.entries(request).map(([k, v]) => `${k}=${String(v).replace(/\n/g, ' ')}`)
            .join('\n'));
        program.harmcalc_designer_run();
        return JSON.parse(part(parts.figures));
    };
    const update = () => {
        const start = performance.now();
        const s = state();
        const result = run(s, inSight);
        const designed = performance.now();
        root.designerResult = result;
        show(result, inSight);
        later = { s, other: inSight === 'load' ? 'bias' : 'load', result };
        // For the benchmark: the module's time and the page's, per change.
        if (root.designerProfile)
            root.designerProfile.push([designed - start, performance.now() - designed]);
    };
    // What a change left for later: the address (rewritten at every slider step, it would cost
    // as much as the design) and the sweep out of sight.
    const finish = () => {
        if (!later || pending)
            return;
        const { s, other, result } = later;
        later = null;
        const fragment = fragmentOf(s);
        if (location.hash.replace(/^#/, '') !== fragment)
            history.replaceState(null, '', `#${fragment}`);
        if (!result.invalid) {
            const more = run(s, other);
            if (more.sweeps && more.sweeps[other])
                result.sweeps = { ...result.sweeps, [other]: more.sweeps[other] };
            putSweep(other, result);
        }
        root.designerDrawn = true;
    };

    // The sweep of that key as the module left it last.
    const putSweep = (key, result) => {
        putSvg(sweepPictures[key], part(key === 'load' ? parts.load : parts.bias),
            key === 'load' ? 'Кг в зависимости от нагрузки' : 'Кг в зависимости от смещения');
        tables[key] = part(key === 'load' ? parts.loadTable : parts.biasTable);
        root.designerTables = { ...tables };
        leastButtons[key].disabled = !(result.sweeps && result.sweeps[key] && result.sweeps[key].least !== null);
    };

    const show = (result, sweep) => {
        const invalid = result.invalid || {};
        for (const [key, { input, reason }] of boxes) {
            const why = invalid[key] || '';
            if (why)
                input.setAttribute('aria-invalid', 'true');
            else if (input.hasAttribute('aria-invalid'))
                input.removeAttribute('aria-invalid');
            if (reason.textContent !== why)
                reason.textContent = why;
        }
        figureItems = [];
        noteItems = [];
        lastFigures = null;
        if (result.invalid) {
            for (const [key, why] of Object.entries(result.invalid)) {
                if (!boxes.has(key))
                    note('', why);
            }
            putFigures();
            putSvg(picture, '', '');
            putSvg(sweepPictures.load, '', '');
            putSvg(sweepPictures.bias, '', '');
            tables.load = '';
            tables.bias = '';
            root.designerTables = { ...tables };
            transfer.disabled = true;
            return;
        }
        putSvg(picture, part(parts.characteristics), `Характеристики ${result.valve} с нагрузочной прямой`);
        putSweep(sweep, result);
        if (!result.valid) {
            note('refusal', result.message);
            putFigures();
            transfer.disabled = true;
            return;
        }
        lastFigures = result;
        // The sliders follow the boxes' values.
        for (const [key, value] of Object.entries(result.values || {})) {
            const box = boxes.get(key);
            if (box && document.activeElement !== box.slider && box.slider.value !== String(value))
                box.slider.value = String(value);
        }
        transfer.disabled = result.status !== 'shown';
        if (result.status !== 'shown')
            note('refusal', result.status === 'undefined'
                ? 'Коэффициенты не определены: амплитуда первой гармоники равна нулю'
                : 'Коэффициенты вне допустимого диапазона');
        const names = ['Iamax', 'Ia1', 'Ia0', 'Ia2', 'Iamin'];
        figure('Токи, мА', result.ordinates.map((v, i) => `${names[i]} ${shown(v, 5)}`).join(', '));
        if (result.texts) {
            figure('Кг2, %', result.texts[0]);
            figure('Кг3, %', result.texts[1]);
            figure('Кг4, %', result.texts[2]);
            figure('Кг, %', result.texts[3]);
        }
        if (result.fourier)
            figure('Полный Кг (Фурье), %', shown(result.fourier.thd));
        figure('Точка покоя', `Ua0 ${shown(result.Ua0)} В, Ia0 ${shown(result.Ia0)} мА, Eg0 ${shown(result.Eg0)} В`);
        figure('Размах Ua, В', shown(result.ua_swing));
        figure('Усиление', shown(result.gain));
        figure('P, Вт', shown(result.power));
        figure('Рассеяние на аноде, Вт', shown(result.dissipation));
        if (result.push_pull)
            figure('Одно плечо, мА', result.arm_ordinates.map((v) => shown(v, 5)).join('; ') +
                (result.asymmetry_percent ? `; асимметрия ${result.asymmetry_percent} %` : ''));
        for (const warning of result.warnings)
            note('warning-note', warning);
        putFigures();
    };

    // The five ordinates and the four results, tab-separated, as a spreadsheet takes them.
    const resultsLine = () => {
        if (!lastFigures || !lastFigures.texts)
            return '';
        return [...lastFigures.ordinates.map(String), ...lastFigures.texts].join('\t');
    };
    root.designerResultsLine = resultsLine;

    const takeLeast = (key) => {
        finish();
        if (!lastFigures || !lastFigures.sweeps || !lastFigures.sweeps[key])
            return;
        const x = lastFigures.sweeps[key].least;
        const box = key === 'load' ? 'load' : (chosen('bias-kind') === 'cathode' ? 'cathode' : 'bias');
        boxes.get(box).input.value = String(x).replace('.', separator);
        schedule();
    };

    // The ordinates as the window's boxes take them: digits that read back to the same double.
    const typed = (value) => String(value).replace('.', separator);
    const moveToWindow = () => {
        if (!lastFigures)
            return;
        const pp = lastFigures.push_pull;
        const form = pp ? 'Form3' : 'Form2';
        let frame = document.getElementById(form);
        const main = document.getElementById('Form1');
        transferNote.textContent = '';
        // The main window opens the other one, as its own button does (made on first use).
        if ((!frame || frame.hidden) && main && !main.hidden) {
            document.getElementById(pp ? 'Form1-Command2' : 'Form1-Command1').click();
            frame = document.getElementById(form);
        }
        if (!frame || frame.hidden) {
            // The windows lead one way: the main window opens SE or PP and is not shown again,
            // so the other window is reached only by a new run, which a reload is. The design
            // is in the address and comes back with it.
            finish();
            const kind = pp ? 'PP' : 'SE';
            const again = `обновите страницу (F5) — проект сохранится в адресе — и снова нажмите «Перенести в окно ${kind}»`;
            transferNote.textContent = main
                ? `Окно ${kind} открывается только из главного окна, а оно закрыто: программа уже работает в окне ${pp ? 'SE' : 'PP'}. Чтобы начать заново, ${again}.`
                : `Программа завершена. Чтобы начать заново, ${again}.`;
            return;
        }
        const values = pp ? lastFigures.arm_ordinates : lastFigures.ordinates;
        values.forEach((value, i) => {
            const box = document.getElementById(`${form}-Text${i + 1}`);
            box.value = typed(value);
            box.dispatchEvent(new Event('input', { bubbles: true }));
        });
        if (pp && lastFigures.asymmetry_percent) {
            const list = document.getElementById(`${form}-List1`);
            list.selectedIndex = lastFigures.asymmetry_percent - 1;
            list.dispatchEvent(new Event('change', { bubbles: true }));
        }
        document.getElementById(`${form}-Text1`).focus();
    };

    const readText = (file) => new Promise((resolve, reject) => {
        const reader = new FileReader();
        reader.onload = () => resolve(reader.result);
        reader.onerror = () => reject(reader.error);
        reader.readAsArrayBuffer(file);
    });

    // The family's text into the module; its answer: {curves: count} or {error: message}.
    const loadCurves = (fileName, bytes) => {
        const name = encoder.encode(`${fileName}\0`);
        const pointer = program.harmcalc_designer_buffer(name.length + bytes.length);
        const memory = new Uint8Array(program.memory.buffer, pointer, name.length + bytes.length);
        memory.set(name);
        memory.set(bytes, name.length);
        program.harmcalc_designer_curves();
        return JSON.parse(part(parts.figures));
    };
    const curvesSays = (text, error) => {
        curvesStatus.textContent = text;
        curvesStatus.classList.toggle('error', error);
    };

    // A family goes into the address compressed (the browser's deflate, in base64url) while it
    // stays within what any browser and mail program keeps of a link; a larger one is named
    // there with its checksum, and the page asks for the file again.
    const kMostCurvesData = 32 * 1024;
    const kMostCurvesBytes = 16 * 1024 * 1024;
    const streamBytes = async (stream, most) => {
        const chunks = [];
        let size = 0;
        const reader = stream.getReader();
        for (;;) {
            const { done, value } = await reader.read();
            if (done)
                break;
            size += value.length;
            if (size > most) {
                await reader.cancel();
                throw new RangeError('too large');
            }
            chunks.push(value);
        }
        const bytes = new Uint8Array(size);
        let at = 0;
        for (const chunk of chunks) {
            bytes.set(chunk, at);
            at += chunk.length;
        }
        return bytes;
    };
    const pack = async (bytes) => {
        const packed = await streamBytes(new Blob([bytes]).stream()
            .pipeThrough(new CompressionStream('deflate-raw')), Infinity);
        let binary = '';
        for (let i = 0; i < packed.length; i += 0x8000)
            binary += String.fromCharCode(...packed.subarray(i, i + 0x8000));
        return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    };
    const unpack = async (text) => {
        const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
        const packed = Uint8Array.from(binary, (c) => c.charCodeAt(0));
        return streamBytes(new Blob([packed]).stream()
            .pipeThrough(new DecompressionStream('deflate-raw')), kMostCurvesBytes);
    };
    // FNV-1a over the file's bytes: tells one file from another of the same name.
    const checksum = (bytes) => {
        let hash = 0x811c9dc5;
        for (const byte of bytes)
            hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
        return hash.toString(16).padStart(8, '0');
    };

    const openCurves = async (file) => {
        const bytes = new Uint8Array(await readText(file));
        const result = loadCurves(file.name, bytes);
        if (result.error) {
            curvesSays(result.error, true);
            return;
        }
        curvesLoading = true;
        let data = null;
        try {
            data = await pack(bytes);
        } catch (error) {
            data = null;
        }
        curvesLoading = false;
        if (data !== null && data.length > kMostCurvesData)
            data = null;
        curves = { name: file.name, data, sum: data ? null : checksum(bytes), loaded: true };
        curvesSays(`${file.name}: кривых ${result.curves}`, false);
        choose('source', 'curves');
        arrange();
        schedule();
    };

    // The family an address names: taken from the address, or kept when the module holds it
    // already; otherwise the page says what to do and designs nothing on it.
    const restoreCurves = async (s) => {
        if (s.curves === undefined || s.curves === '')
            return;
        const wanted = { name: s.curves, data: s.curves_data || null, sum: s.curves_sum || null };
        // A project names its file alone, as the companion reads it: the one opened here is it.
        const same = wanted.data ? curves.data === wanted.data
            : wanted.sum ? curves.sum === wanted.sum : true;
        if (curves.loaded && curves.name === wanted.name && same)
            return;
        curves = { ...wanted, loaded: false };
        if (!wanted.data) {
            const again = 'откройте его снова (кнопкой выбора файла выше или перетащив на этот раздел)';
            curvesSays(wanted.sum
                ? `Файл характеристик «${wanted.name}» слишком велик, чтобы храниться в адресе: ${again}.`
                : `Проект рассчитан по файлу характеристик «${wanted.name}»: ${again}.`, true);
            return;
        }
        curvesLoading = true;
        root.designerDrawn = false;
        let bytes = null;
        try {
            bytes = await unpack(wanted.data);
        } catch (error) {
            bytes = null;
        }
        curvesLoading = false;
        const result = bytes ? loadCurves(wanted.name, bytes) : { error: '' };
        if (result.error !== undefined) {
            curvesSays(result.error || `Файл характеристик «${wanted.name}» в адресе повреждён: откройте этот файл снова.`, true);
        } else {
            curves = { ...wanted, loaded: true };
            curvesSays(`${wanted.name}: кривых ${result.curves} (из адреса страницы)`, false);
        }
        schedule();
    };

    // The companion's project: the same members, values as the options take them.
    const plain = (text) => {
        const t = String(text).trim();
        return t.includes('.') ? t : t.replace(',', '.');
    };
    const saveProject = () => {
        const s = state();
        const project = {};
        if (s.valve !== undefined)
            project.valve = s.valve;
        if (s.curves !== undefined)
            project.curves = s.curves;
        if (s.mu !== undefined)
            project.koren = lastFigures && lastFigures.values ? ['mu', 'ex', 'kg1', 'kp', 'kvb'].map((k) => lastFigures.values[k])
                : ['mu', 'ex', 'kg1', 'kp', 'kvb'].map((k) => Number(plain(s[k])));
        for (const key of ['supply', 'load', 'winding', 'bias', 'cathode', 'drive', 'mismatch'])
            if (s[key] !== undefined)
                project[key] = plain(s[key]);
        if (s.transformer)
            project.transformer = true;
        if (s.push_pull)
            project.push_pull = true;
        const blob = new Blob([`${JSON.stringify(project)}\n`], { type: 'application/json' });
        const link = make('a', { href: URL.createObjectURL(blob), download: 'project.json' });
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 0);
    };

    const openProject = async (file) => {
        let project;
        try {
            project = JSON.parse(decoder.decode(new Uint8Array(await readText(file))));
        } catch (error) {
            notes.replaceChildren(make('p', { class: 'refusal', text: `${file.name}: не файл проекта` }));
            return;
        }
        const s = {};
        for (const [key, value] of Object.entries(project)) {
            if (key === 'koren' && Array.isArray(value))
                ['mu', 'ex', 'kg1', 'kp', 'kvb'].forEach((k, i) => { s[k] = String(value[i]); });
            else if (value === true)
                s[key] = '1';
            else if (value !== false && typeof value !== 'object')
                s[key] = String(value);
        }
        restore(s);
        schedule();
    };

    // Built once the bridge hands over the designer's own module, after the windows' first
    // frame has been painted, below them, so that nothing already drawn moves and the first
    // panel is not kept waiting.
    document.addEventListener('harmcalc-designer', (event) => start(event.detail));
    const start = (module) => {
        program = module;
        separator = separatorOf();
        program.harmcalc_designer_library();
        build(JSON.parse(part(parts.figures)));
        restore(fromFragment());
        addEventListener('hashchange', () => { restore(fromFragment()); schedule(); });
        root.hidden = false;
        schedule();
    };
})();
