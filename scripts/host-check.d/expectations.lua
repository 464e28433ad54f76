-- What the build says a product should show in a host: its parameters, read from the LV2 bundle's
-- description, and its factory presets, read from the preset files the build writes for hosts.
-- Plain Lua: nothing here needs Ardour.
local expectations = {}

local function read_file (path)
	local file = assert (io.open (path, "rb"))
	local text = file:read ("a")
	file:close ()
	return text
end

local function unescape_turtle (text)
	return (text:gsub ("\\(.)", "%1"))
end

-- The parameters as dsp.ttl lists them, in its order:
--   plug:heat  a lv2:Parameter ; rdfs:label "Tape" ; lv2:default 0 ; lv2:minimum 0 ; lv2:maximum 1 .
-- Both formats name a parameter the same, so the label finds it among a VST3's parameters too.
function expectations.parameters (dsp_ttl)
	local list = {}
	for id, body in read_file (dsp_ttl):gmatch ("\nplug:([%w_]+)\n\ta lv2:Parameter ;(.-) %.\n") do
		list[#list + 1] = {
			id = id,
			label = unescape_turtle (body:match ('rdfs:label "(.-)" ;')),
			default = tonumber (body:match ("lv2:default (%S+)")),
			min = tonumber (body:match ("lv2:minimum (%S+)")),
			max = tonumber (body:match ("lv2:maximum (%S+)")),
			toggled = body:find ("lv2:toggled", 1, true) ~= nil,
		}
	end
	return list
end

-- The processor's state is XML holding <PARAM id=".." value=".."/> for every parameter, in its
-- own units (dB, ms, amounts 0..1).
local function parameter_values (xml)
	local values = {}
	for attributes in xml:gmatch ("<PARAM (.-)/>") do
		local id = attributes:match ('id="(.-)"')
		local value = tonumber (attributes:match ('value="(.-)"'))
		if id and value then
			values[id] = value
		end
	end
	return values
end

-- The framework's own base64: "<byte count>.<digits>", digits from this alphabet, filling each
-- byte from its lowest bit up.
local juce_base64_alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
local juce_base64_digit = {}
for i = 1, #juce_base64_alphabet do
	juce_base64_digit[juce_base64_alphabet:byte (i)] = i - 1
end

local function decode_juce_base64 (text)
	local size, digits = text:match ("^(%d+)%.(.*)$")
	if not size then
		return nil
	end
	local bytes, pending, pending_bits = {}, 0, 0
	for i = 1, #digits do
		local digit = juce_base64_digit[digits:byte (i)]
		if digit then
			pending = pending | (digit << pending_bits)
			pending_bits = pending_bits + 6
			while pending_bits >= 8 do
				bytes[#bytes + 1] = string.char (pending & 0xff)
				pending = pending >> 8
				pending_bits = pending_bits - 8
			end
		end
	end
	return table.concat (bytes):sub (1, tonumber (size))
end

-- The state as the processor saves it: "VC2!", a 4-byte length, then the XML.
local function values_of_state_blob (blob)
	if not blob or blob:sub (1, 4) ~= "VC2!" then
		return nil
	end
	return parameter_values (blob:sub (9))
end

local function by_name (a, b)
	return a.name < b.name
end

-- Each .vstpreset holds the processor's state verbatim between its header and its chunk list.
function expectations.vst3_presets (paths)
	local presets = {}
	for _, path in ipairs (paths) do
		presets[#presets + 1] = {
			name = path:match ("([^/]+)%.vstpreset$"),
			values = parameter_values (read_file (path)),
		}
	end
	table.sort (presets, by_name)
	return presets
end

-- presets.ttl: one "a pset:Preset" block a preset, its state the framework's base64 of the
-- processor's state.
function expectations.lv2_presets (presets_ttl)
	local presets = {}
	for body in read_file (presets_ttl):gmatch ("a pset:Preset ;(.-)\t%] %.\n") do
		presets[#presets + 1] = {
			name = unescape_turtle (body:match ('rdfs:label "(.-)" ;\n')),
			values = values_of_state_blob (decode_juce_base64 (body:match ('StateString> "([^"]*)"') or "")),
		}
	end
	table.sort (presets, by_name)
	return presets
end

function expectations.defaults (parameters)
	local values = {}
	for _, parameter in ipairs (parameters) do
		values[parameter.id] = parameter.default
	end
	return values
end

return expectations
