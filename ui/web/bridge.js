'use strict';
// The page's side of the window toolkit (ui/web/web_toolkit.cpp): it makes and places the
// elements the program asks for, reports clicks and box texts, and shows the warning. Every
// layout, caption, handler and formula is the program's own, in the WebAssembly module; none
// is written here.
(() => {
    const page = document.getElementById('harmcalc');
    // The first window may be in the page already, copied there when the page was built and
    // shown before this script ran (first.js). The program takes its elements over, in the same
    // order and with the same texts, rather than making them again: nothing drawn changes and
    // the focus stays where it is.
    const copied = new Set(page.querySelectorAll('.window, .window *'));
    const made = (tag, id) => {
        const found = document.getElementById(id);
        if (found !== null && found.localName === tag && copied.delete(found))
            return found;
        return document.createElement(tag);
    };
    const placed = (parent, ...children) => {
        for (const child of children) {
            if (child.parentNode !== parent)
                parent.append(child);
        }
    };
    const decoder = new TextDecoder('utf-8');
    const encoder = new TextEncoder();
    // This script runs once the page is parsed (first.js), so every block of the page is there;
    // the emblem's pictures are read when the emblem is first drawn.
    let pictures = null;
    const picturesOf = () =>
        (pictures ??= JSON.parse(document.getElementById('harmcalc-pictures').textContent));
    // The frame's callback runs before the frame is drawn, the timer after.
    const afterNextFrame = () => new Promise((drawn) =>
        requestAnimationFrame(() => setTimeout(drawn, 0)));

    // The values of ControlKind, in its order.
    const Kind = { Label: 0, TextBox: 1, CommandButton: 2, ListBox: 3, Image: 4 };
    // A single-line box of the desktop holds at most this many characters.
    const kTextLimit = 32767;

    let memory = null;
    let program = null;
    let ended = false;
    let pendingText = null;
    let dialog = null;
    const elements = new Map();  // element number -> element
    const forms = new Map();  // form number -> { frame, client, name, caption, stage }
    // The first window made is the main one; its caption names the program.
    let programName = null;
    let shownForm = null;  // the window last shown
    // The title of a window's tab and heading: which window is open, in which program.
    const titleOf = (caption) =>
        caption === programName ? caption : `${caption} — ${programName}`;

    const text = (pointer, size) => decoder.decode(new Uint8Array(memory.buffer, pointer, size));
    const write = (pointer, bytes) => new Uint8Array(memory.buffer, pointer, bytes.length).set(bytes);

    // Thrown through the module to leave main() once the first window is shown: not an Error,
    // so that no stack is captured on the way to the first frame.
    const kHandOver = Symbol('hand over');
    class Exit extends Error {}

    // The module asks for a function of the page that the page does not have.
    class MissingImports extends Error {
        constructor(names) {
            super(`the page lacks ${names.join(', ')}`);
            this.names = names;
        }
    }

    // A program that stops for any reason but End says so rather than leave a dead panel.
    const fail = (error) => {
        ended = true;
        program = null;
        for (const frame of page.querySelectorAll('.window'))
            frame.hidden = true;
        for (const form of forms.values()) {
            if (form.stage)
                form.stage.section.hidden = true;
        }
        const notice = document.getElementById('harmcalc-failed');
        if (error instanceof MissingImports) {
            const detail = document.createElement('span');
            detail.className = 'failed-detail';
            detail.textContent = ` Странице не хватает функций: ${error.names.join(', ')}.`;
            notice.insertBefore(detail, notice.querySelector('a'));
        }
        notice.hidden = false;
        console.error(error);
    };

    // Each click reaches the program once the previous handler has returned.
    const click = (id) => {
        if (ended || program === null)
            return;
        try {
            program.harmcalc_click(id);
        } catch (error) {
            fail(error);
        }
    };

    // A result wider than its place shows its start and an ellipsis; its whole text is its
    // title then.
    const markElided = (output) => {
        if (output.scrollWidth > output.clientWidth)
            output.title = output.textContent;
        else
            output.removeAttribute('title');
    };

    const makeList = (list) => {
        list.size = 2;
        // The row the keyboard is on, selected or not: Ctrl+Space selects it again once cleared.
        let current = -1;
        list.addEventListener('change', () => {
            if (list.selectedIndex >= 0)
                current = list.selectedIndex;
        });
        list.addEventListener('keydown', (event) => {
            if (event.key === ' ' && event.ctrlKey) {
                // Ctrl+Space clears the selected row, or selects the current one again.
                event.preventDefault();
                if (list.selectedIndex >= 0) {
                    current = list.selectedIndex;
                    list.selectedIndex = -1;
                } else if (current >= 0) {
                    list.selectedIndex = current;
                }
            } else if ((event.key === 'ArrowDown' || event.key === 'ArrowUp') &&
                       list.selectedIndex === -1 && !event.ctrlKey && !event.altKey &&
                       !event.metaKey && list.options.length > 0) {
                // The first Down or Up into a list without a selection selects its first row.
                event.preventDefault();
                list.selectedIndex = 0;
                current = 0;
            }
        });
        // Ctrl+click on the selected row leaves none selected.
        list.addEventListener('mousedown', (event) => {
            if (!event.ctrlKey || !(event.target instanceof HTMLOptionElement) ||
                !event.target.selected)
                return;
            event.preventDefault();
            current = list.selectedIndex;
            list.selectedIndex = -1;
            list.focus();
        });
        return list;
    };

    const drawStage = (stage) => {
        const pending = stage.pending;
        stage.pending = null;
        if (!pending)
            return;
        const parsed = new DOMParser().parseFromString(pending.svg, 'image/svg+xml');
        const svg = parsed.documentElement;
        if (svg.localName !== 'svg' || parsed.querySelector('parsererror')) {
            stage.picture.replaceChildren();
            return;
        }
        const drawn = document.importNode(svg, true);
        // One image to assistive technology: its labels are the figures' facts, given as text.
        drawn.setAttribute('aria-hidden', 'true');
        stage.picture.replaceChildren(drawn);
        stage.picture.setAttribute('role', 'img');
        stage.picture.setAttribute('aria-label', pending.name);
    };

    // The picture's place says what will come there until a picture does.
    const showPlaceholder = (stage) => {
        stage.picture.replaceChildren(stage.placeholder);
        stage.picture.removeAttribute('role');
        stage.picture.removeAttribute('aria-label');
    };

    // On a screen narrower than a window the styles draw the window smaller as a whole; a
    // browser whose styles cannot divide lengths gets the same scale from here.
    const kSmallestScale = 8 / 13;  // the windows' smallest caption, 13 px, at 8 px
    const stylesFit = CSS.supports('zoom', 'calc(1px / 1px)');
    const fitPanels = () => {
        if (stylesFit || !shownForm)
            return;
        const body = getComputedStyle(document.body);
        const room = document.documentElement.clientWidth - parseFloat(body.paddingLeft) -
            parseFloat(body.paddingRight);
        const scale = Math.min(1, Math.max(kSmallestScale, room / shownForm.width));
        document.documentElement.style.setProperty('--panel-scale', String(scale));
    };
    if (!stylesFit)
        addEventListener('resize', fitPanels);
    // A picture wider than the screen scrolls in its place, by the keyboard too.
    const scrolling = new ResizeObserver((entries) => {
        for (const { target: view } of entries) {
            if (view.scrollWidth > view.clientWidth)
                view.tabIndex = 0;
            else
                view.removeAttribute('tabindex');
        }
    });

    // The case and its results as one line of the companion's batch: what it reads, then what
    // it writes.
    const copyLine = async (stage) => {
        const line = stage.line;
        let done = false;
        try {
            await navigator.clipboard.writeText(line);
            done = true;
        } catch {
            // A browser that keeps the clipboard from a file page still copies a selection.
            const area = document.createElement('textarea');
            area.value = line;
            area.className = 'unseen';
            stage.section.append(area);
            area.select();
            done = document.execCommand('copy');
            area.remove();
            stage.copy.focus();
        }
        stage.copied.textContent = done ? stage.copied.dataset.done : stage.copied.dataset.failed;
    };

    // Tab goes round a window, as on the desktop; F6 goes from the window to what the page
    // shows below it and back, as between the panes of a desktop program.
    addEventListener('keydown', (event) => {
        if (event.key !== 'F6' || event.ctrlKey || event.altKey || event.metaKey || ended ||
            !shownForm || !shownForm.stage)
            return;
        const inWindow = shownForm.frame.contains(document.activeElement);
        const targets = inWindow
            ? [...shownForm.stage.section.querySelectorAll('[tabindex="0"], button')]
                .filter((e) => !e.hidden)
            : [...shownForm.client.querySelectorAll('input, button, select')];
        if (targets.length === 0)
            return;
        event.preventDefault();
        targets[0].focus();
    });

    const stageClear = (stage) => {
        stage.pending = null;
        showPlaceholder(stage);
        stage.figures.replaceChildren();
        stage.line = '';
        stage.copy.hidden = true;
        stage.copied.textContent = '';
    };

    const makeDialog = () => {
        const box = document.createElement('dialog');
        box.className = 'warning';
        box.setAttribute('role', 'alertdialog');
        const title = document.createElement('h2');
        title.id = 'harmcalc-warning-title';
        const message = document.createElement('p');
        message.id = 'harmcalc-warning-text';
        const buttons = document.createElement('div');
        buttons.className = 'buttons';
        const ok = document.createElement('button');
        ok.type = 'button';
        ok.addEventListener('click', () => box.close());
        buttons.append(ok);
        box.setAttribute('aria-labelledby', title.id);
        box.setAttribute('aria-describedby', message.id);
        box.append(title, message, buttons);
        box.addEventListener('close', () => {
            const back = box.returnFocus;
            box.returnFocus = null;
            if (back && back.isConnected)
                back.focus();
        });
        page.append(box);
        return { box, title, message, ok };
    };

    const bridge = {
        form_create(form, namePointer, nameSize, captionPointer, captionSize, width, height) {
            const name = text(namePointer, nameSize);
            const caption = text(captionPointer, captionSize);
            const frame = made('section', name);
            const copy = frame.isConnected;
            frame.className = 'window';
            frame.id = name;
            frame.hidden = !copy;
            const title = made('h1', `${name}-caption`);
            title.className = 'caption';
            title.id = `${name}-caption`;
            title.textContent = caption;
            programName = programName ?? caption;
            if (caption !== programName) {
                // The caption bar shows the window's own caption; the heading read out names the
                // program as well.
                const rest = document.createElement('span');
                rest.className = 'unseen';
                rest.textContent = titleOf(caption).slice(caption.length);
                title.append(rest);
            }
            frame.setAttribute('aria-labelledby', title.id);
            const client = copy ? frame.querySelector(':scope > .client')
                : document.createElement('div');
            copied.delete(client);
            client.className = 'client';
            client.style.width = `${width}px`;
            client.style.height = `${height}px`;
            placed(frame, title, client);
            frame.style.setProperty('--panel-width', `${width + 2}px`);
            // Tab goes round the window's controls, as in a window of the desktop.
            frame.addEventListener('keydown', (event) => {
                if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey)
                    return;
                const focusable = [...client.querySelectorAll('input, button, select')];
                const from = focusable.indexOf(document.activeElement);
                const last = focusable.length - 1;
                if (event.shiftKey ? from === 0 : from === last) {
                    event.preventDefault();
                    focusable[event.shiftKey ? last : 0].focus();
                }
            });
            placed(page, frame);
            // The frame's width: the client area and its border.
            forms.set(form, { frame, client, name, caption, stage: null, width: width + 2, copy });
        },

        control_create(form, id, kind, namePointer, nameSize, captionPointer, captionSize, left,
                       top, width, height, points, centred, result) {
            const { client, name: formName } = forms.get(form);
            const name = text(namePointer, nameSize);
            const caption = text(captionPointer, captionSize);
            const elementId = `${formName}-${name}`;
            let element;
            switch (kind) {
            case Kind.Label:
                element = made(result ? 'output' : 'span', elementId);
                element.className = result ? 'result' : 'label';
                element.textContent = caption;
                break;
            case Kind.TextBox:
                element = made('input', elementId);
                element.type = 'text';
                element.maxLength = kTextLimit;
                // A number pad on a phone; the text is still read as the windows read it.
                element.inputMode = 'decimal';
                element.autocomplete = 'off';
                element.spellcheck = false;
                element.value = caption;
                break;
            case Kind.CommandButton:
                element = made('button', elementId);
                element.type = 'button';
                element.textContent = caption;
                element.addEventListener('click', () => click(id));
                break;
            case Kind.ListBox:
                element = makeList(made('select', elementId));
                break;
            case Kind.Image: {
                element = made('img', elementId);
                element.alt = '';
                element.draggable = false;
                // Decoding a picture held a new browser's first frame back by several ms; its
                // place is kept by the control's box, so it comes in the frame after.
                const image = element;
                afterNextFrame().then(() => {
                    const shown = picturesOf();
                    // The picture drawn at twice the density, where the program has one.
                    const dot = caption.lastIndexOf('.');
                    const dense = shown[`${caption.slice(0, dot)}@2x${caption.slice(dot)}`];
                    if (dense)
                        image.srcset = `${shown[caption]} 1x, ${dense} 2x`;
                    image.src = shown[caption];
                }).catch(fail);
                break;
            }
            default:
                throw new Error(`unknown control kind ${kind}`);
            }
            element.id = elementId;
            element.dataset.control = name;
            if (centred)
                element.classList.add('centred');
            if (points > 0) {
                element.classList.add('named-font');
                element.style.fontSize = `${points}pt`;
            }
            element.style.left = `${left}px`;
            element.style.top = `${top}px`;
            element.style.width = `${width}px`;
            element.style.height = `${height}px`;
            placed(client, element);
            elements.set(id, element);
        },

        title_link(titleId, controlId, namePointer, nameSize) {
            // A title becomes a <label for> its control, which names the control and, for a
            // result, ties the value to it.
            const span = elements.get(titleId);
            const control = elements.get(controlId);
            const label = document.createElement('label');
            label.id = span.id;
            label.className = span.className;
            label.dataset.control = span.dataset.control;
            label.style.cssText = span.style.cssText;
            label.textContent = span.textContent;
            label.htmlFor = control.id;
            span.replaceWith(label);
            elements.set(titleId, label);
            if (nameSize > 0)
                control.setAttribute('aria-label', text(namePointer, nameSize));
            // A result is read as its value after its title, as on the desktop, and as its
            // title alone when cleared.
            if (control instanceof HTMLOutputElement)
                control.setAttribute('aria-labelledby', `${label.id} ${control.id}`);
        },

        form_show(form, focus) {
            const shown = forms.get(form);
            shown.frame.hidden = false;
            if (shown.stage)
                shown.stage.section.hidden = false;
            document.title = titleOf(shown.caption);
            shownForm = shown;
            fitPanels();
            // What the copy had and the program did not make goes; where the copy's focus is
            // still in the window (the user may have moved it), it stays.
            for (const left of copied)
                left.remove();
            copied.clear();
            if (focus && !(shown.copy && shown.frame.contains(document.activeElement)))
                elements.get(focus).focus();
            shown.copy = false;
            performance.mark('harmcalc-shown');
        },

        form_hide(form) {
            const hidden = forms.get(form);
            hidden.frame.hidden = true;
            if (hidden.stage)
                hidden.stage.section.hidden = true;
        },

        // Below the window, a place of the picture's size kept from the start, so that nothing
        // moves when a picture comes or goes.
        stage_create(form) {
            const owner = forms.get(form);
            const section = document.createElement('section');
            section.className = 'stage';
            section.id = `${owner.name}-stage`;
            section.hidden = owner.frame.hidden;
            const parts = document.getElementById('harmcalc-stage').content.cloneNode(true);
            const view = parts.querySelector('.stage-view');
            const picture = parts.querySelector('.stage-picture');
            const placeholder = parts.querySelector('.stage-placeholder');
            const figures = parts.querySelector('.stage-figures');
            const copy = parts.querySelector('.stage-copy');
            const copied = parts.querySelector('.stage-copied');
            section.append(parts);
            owner.frame.after(section);
            const stage = { section, view, picture, placeholder, figures, copy, copied, pending: null,
                            line: '' };
            copy.addEventListener('click', () => copyLine(stage));
            scrolling.observe(view);
            owner.stage = stage;
            stageClear(stage);
        },

        // The picture is put in place with the next frame, the latest one only: passes in
        // quick succession cost one drawing.
        stage_picture(form, svgPointer, svgSize, namePointer, nameSize) {
            const stage = forms.get(form).stage;
            stage.figures.replaceChildren();
            stage.copy.hidden = true;
            stage.copied.textContent = '';
            const first = stage.pending === null;
            stage.pending = { svg: text(svgPointer, svgSize), name: text(namePointer, nameSize) };
            if (first)
                requestAnimationFrame(() => drawStage(stage));
        },

        stage_figure(form, termPointer, termSize, valuePointer, valueSize) {
            const { figures } = forms.get(form).stage;
            const row = document.createElement('div');
            const term = document.createElement('dt');
            term.textContent = text(termPointer, termSize);
            const value = document.createElement('dd');
            value.textContent = text(valuePointer, valueSize);
            row.append(term, value);
            figures.append(row);
        },

        stage_line(form, linePointer, lineSize) {
            const stage = forms.get(form).stage;
            stage.line = text(linePointer, lineSize);
            stage.copy.hidden = false;
        },

        stage_clear(form) {
            stageClear(forms.get(form).stage);
        },

        page_end(textPointer, textSize, linkPointer, linkSize) {
            ended = true;
            const message = text(textPointer, textSize);
            const link = text(linkPointer, linkSize);
            if (dialog && dialog.box.open)
                dialog.box.close();
            for (const form of forms.values()) {
                form.frame.remove();
                if (form.stage)
                    form.stage.section.remove();
            }
            const notice = document.createElement('section');
            notice.className = 'ended';
            notice.id = 'harmcalc-ended';
            const heading = document.createElement('h1');
            heading.textContent = programName;
            const paragraph = document.createElement('p');
            paragraph.setAttribute('role', 'status');
            paragraph.textContent = message;
            const again = document.createElement('a');
            // The page itself, loaded afresh: the start of a new run.
            again.href = '';
            again.textContent = link;
            notice.append(heading, paragraph, again);
            page.append(notice);
            document.title = message;
            again.focus();
        },

        text_size(id) {
            pendingText = encoder.encode(elements.get(id).value);
            return pendingText.length;
        },

        text_copy(pointer) {
            write(pointer, pendingText);
            pendingText = null;
        },

        caption_set(id, pointer, size) {
            const label = elements.get(id);
            label.textContent = text(pointer, size);
            if (label instanceof HTMLOutputElement)
                markElided(label);
        },

        list_index(id) {
            return elements.get(id).selectedIndex;
        },

        list_clear(id) {
            elements.get(id).replaceChildren();
        },

        list_add(id, pointer, size) {
            const list = elements.get(id);
            const row = document.createElement('option');
            row.textContent = text(pointer, size);
            list.append(row);
            list.size = Math.max(2, list.options.length);
            list.selectedIndex = -1;
        },

        warning_show(form, titlePointer, titleSize, textPointer, textSize, buttonPointer,
                     buttonSize) {
            dialog = dialog || makeDialog();
            dialog.title.textContent = text(titlePointer, titleSize);
            dialog.message.textContent = text(textPointer, textSize);
            dialog.ok.textContent = text(buttonPointer, buttonSize);
            dialog.box.returnFocus = document.activeElement;
            dialog.box.showModal();
            dialog.ok.focus();
        },

        decimal_separator(pointer, capacity) {
            const parts = new Intl.NumberFormat(navigator.language).formatToParts(1.5);
            const decimal = parts.find((part) => part.type === 'decimal');
            const bytes = encoder.encode(decimal ? decimal.value : '.');
            if (bytes.length > capacity)
                return 0;
            write(pointer, bytes);
            return bytes.length;
        },

        hand_over() {
            throw kHandOver;
        },
    };

    // The little of WASI that the C and C++ libraries ask for: one argument, the program's
    // name; the three standard descriptors open, writing to the console; no files. Any other
    // WASI function the module names answers "not supported", as a system without it would:
    // the list below is the one the build checks each module against, and importsOf() fills in
    // whatever a module built elsewhere adds to it. Each module has its own memory, and so its
    // own set of these functions.
    const kSuccess = 0;
    const kBadDescriptor = 8;
    const kNotSupported = 52;
    const kIllegalSeek = 70;
    const kUnsupportedWasi = ['fd_fdstat_set_flags'];
    const kProgramName = encoder.encode('harmcalc\0');
    const wasiOn = (memoryOf) => {
        const bytesAt = (pointer, size) => new Uint8Array(memoryOf().buffer, pointer, size);
        const at = () => new DataView(memoryOf().buffer);
        const wasi = {
            args_sizes_get(countPointer, sizePointer) {
                at().setUint32(countPointer, 1, true);
                at().setUint32(sizePointer, kProgramName.length, true);
                return kSuccess;
            },
            args_get(argvPointer, bufferPointer) {
                bytesAt(bufferPointer, kProgramName.length).set(kProgramName);
                at().setUint32(argvPointer, bufferPointer, true);
                return kSuccess;
            },
            fd_fdstat_get(fd, statPointer) {
                if (fd > 2)
                    return kBadDescriptor;
                bytesAt(statPointer, 24).fill(0);
                at().setUint8(statPointer, 2);  // a character device
                return kSuccess;
            },
            fd_write(fd, iovecs, count, writtenPointer) {
                if (fd < 1 || fd > 2)
                    return kBadDescriptor;
                let written = 0;
                const chunks = [];
                for (let i = 0; i < count; ++i) {
                    const base = at().getUint32(iovecs + 8 * i, true);
                    const size = at().getUint32(iovecs + 8 * i + 4, true);
                    chunks.push(decoder.decode(bytesAt(base, size)));
                    written += size;
                }
                console.error(chunks.join(''));
                at().setUint32(writtenPointer, written, true);
                return kSuccess;
            },
            fd_seek() {
                return kIllegalSeek;
            },
            // No folder is given to the program, so nothing can be opened.
            fd_prestat_get() {
                return kBadDescriptor;
            },
            fd_prestat_dir_name() {
                return kBadDescriptor;
            },
            path_open() {
                return kBadDescriptor;
            },
            fd_close() {
                return kBadDescriptor;
            },
            proc_exit(status) {
                throw new Exit(`the program exited with status ${status}`);
            },
        };
        for (const name of kUnsupportedWasi)
            wasi[name] ??= () => kNotSupported;
        return wasi;
    };

    // What the module asks for, from what the page has: a WASI function the bridge lacks
    // answers "not supported"; anything else missing stops the page with its names.
    const importsOf = (module, given) => {
        const missing = [];
        for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
            const space = given[from];
            if (space && typeof space[name] === 'function')
                continue;
            if (from === 'wasi_snapshot_preview1' && kind === 'function')
                space[name] = () => kNotSupported;
            else
                missing.push(`${from}.${name}`);
        }
        if (missing.length > 0)
            throw new MissingImports(missing);
        return given;
    };

    const decode = (encoded) => {
        if (typeof Uint8Array.fromBase64 === 'function')
            return Uint8Array.fromBase64(encoded);
        const binary = atob(encoded);
        const bytes = new Uint8Array(binary.length);
        for (let i = 0; i < binary.length; ++i)
            bytes[i] = binary.charCodeAt(i);
        return bytes;
    };

    // The module travels compressed; the browser's own DecompressionStream inflates it. Written
    // and read directly, the stream takes a millisecond, where a Response around it takes several.
    const inflate = async (packed) => {
        const stream = new DecompressionStream('gzip');
        const writer = stream.writable.getWriter();
        writer.write(packed).catch(() => {});
        writer.close().catch(() => {});
        const reader = stream.readable.getReader();
        const parts = [];
        let size = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done)
                break;
            parts.push(value);
            size += value.length;
        }
        const bytes = new Uint8Array(size);
        let offset = 0;
        for (const part of parts) {
            bytes.set(part, offset);
            offset += part.length;
        }
        return bytes;
    };

    // A module's bytes, from its block of the page.
    const moduleBytes = async (id) => {
        const block = document.getElementById(id);
        const packed = decode(block.textContent);
        // A module as it is (the start-up benchmark measures one) needs no inflating.
        return block.dataset.plain === undefined ? inflate(packed) : packed;
    };

    const start = async () => {
        const bytes = await moduleBytes('harmcalc-wasm');
        // Compiled at once where the browser allows it, so the first window is there for the
        // first frame; else in the background.
        let module;
        try {
            module = new WebAssembly.Module(bytes);
        } catch (error) {
            if (!(error instanceof RangeError))
                throw error;
            module = await WebAssembly.compile(bytes);
        }
        const imports = importsOf(module,
            { harmcalc: bridge, wasi_snapshot_preview1: wasiOn(() => memory) });
        let instance;
        try {
            instance = new WebAssembly.Instance(module, imports);
        } catch (error) {
            if (!(error instanceof RangeError))
                throw error;
            instance = await WebAssembly.instantiate(module, imports);
        }
        memory = instance.exports.memory;
        instance.exports._initialize();
        program = instance.exports;
        try {
            program.__main_void();
        } catch (error) {
            if (error !== kHandOver)
                throw error;
        }
        // The clicks made on the copy before the program took it over, as long as what was
        // clicked is still there to click.
        for (const held of page.harmcalcHeld?.() ?? []) {
            const button = document.getElementById(held);
            if (button !== null && button.offsetParent !== null)
                button.click();
        }
        performance.mark('harmcalc-ready');
    };

    // The designer below the windows has a script and a module of its own, which the first
    // panel does not wait for: once that panel has been painted, the script (designer.js) runs
    // and the module is compiled in the background, then handed to the script.
    const startDesigner = async () => {
        if (ended || program === null)
            return;
        const script = document.createElement('script');
        script.textContent = document.getElementById('harmcalc-designer-script').textContent;
        document.body.append(script);
        const module = await WebAssembly.compile(await moduleBytes('harmcalc-designer-wasm'));
        let designer = null;
        const instance = await WebAssembly.instantiate(module,
            importsOf(module, { wasi_snapshot_preview1: wasiOn(() => designer.memory) }));
        designer = instance.exports;
        designer._initialize();
        if (!ended)
            document.dispatchEvent(new CustomEvent('harmcalc-designer', { detail: designer }));
    };

    page.harmcalcStarted = true;
    start().then(afterNextFrame).then(startDesigner).catch(fail);
})();
